#pragma once
#include <QString>
#include <optional>

namespace zembro::kb {
class DataModule;
}

namespace zembro::engine {

// The relations between arguments, asked against the arguments entered in SINTOMIS: a present
// argument may exclude another (either direction), imply it (asking it is then pointless), or
// cause it or be caused by it (the two findings are then not independent evidence).
class RelationRules {
public:
    explicit RelationRules(kb::DataModule &dm) : m_dm(dm) {}

    // The name of a present entered argument that excludes the argument, if any.
    std::optional<QString> excludedBy(int nrs);
    // The name of a present entered argument that implies the argument, if any.
    std::optional<QString> impliedBy(int nrs);

    struct Related {
        QString name;   // null when the argument has no name in this region
        int numero = 0; // its step in SINTOMIS; 0 when not found
    };
    // A present entered argument (other than this one) that may cause this one, else one this
    // one may cause.
    std::optional<Related> mayCauseRelated(int nrs);

private:
    std::optional<QString> firstEnteredName(const QString &sql, int nrs);

    kb::DataModule &m_dm;
};

} // namespace zembro::engine
