#pragma once
#include "kb/datamodule.h"
#include "kb/settings.h"

#include <QString>
#include <cstdint>
#include <random>

namespace zembro::kb {

class UserMessages;

// Flags of the consultation that outlive its window: a negative smear (argument 27) or a
// negative antigen test (117) makes a repeat of that test weigh less.
struct RepeatTestFlags {
    bool smear27 = false;
    bool antigen117 = false;
    void reset() { *this = {}; }
};

// Everything one run of the program shares, owned by main() and handed to every window, the
// command line and the tests alike.
class RunState {
public:
    explicit RunState(UserMessages &messages);
    RunState(const RunState &) = delete;
    RunState &operator=(const RunState &) = delete;

    UserMessages &messages() { return m_messages; }
    DataModule &dm() { return m_dm; }
    Settings &settings() { return m_settings; }
    RepeatTestFlags &repeatTests() { return m_repeatTests; }

    // The folder that holds the two database files; the picture base is looked up there.
    void setFolder(const QString &folder) { m_folder = folder; }
    const QString &folder() const { return m_folder; }
    // Where consultations are saved by default: the folder of the base unless the run names
    // another (an installed program saves into the user's documents).
    void setSaveFolder(const QString &folder) { m_saveFolder = folder; }
    const QString &saveFolder() const { return m_saveFolder.isEmpty() ? m_folder : m_saveFolder; }
    // The picture database, opened read-only on first use; nullptr (after a message) when it
    // cannot be opened.
    DataModule *pictures();

    // One generator per run: seeded once from the clock, or by a test for repeatable draws.
    std::mt19937_64 &random() { return m_random; }
    void seedRandom(std::uint64_t seed) { m_random.seed(seed); }

private:
    UserMessages &m_messages;
    DataModule m_dm;
    DataModule m_pictures;
    bool m_picturesTried = false;
    Settings m_settings;
    RepeatTestFlags m_repeatTests;
    QString m_folder;
    QString m_saveFolder;
    std::mt19937_64 m_random;
};

} // namespace zembro::kb
