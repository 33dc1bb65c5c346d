#pragma once
#include <stdexcept>
#include <string>

namespace zembro::kb {

// One error type for everything the database reports; the data layer turns it into a user message.
class Error : public std::runtime_error {
public:
    Error(const std::string &message, int code = 0, int extendedCode = 0)
        : std::runtime_error(message), m_code(code), m_extendedCode(extendedCode) {}
    int code() const noexcept { return m_code; }
    int extendedCode() const noexcept { return m_extendedCode; }
    // Shown to the user in front of every database message.
    static constexpr const char *className = "kb::Error";

private:
    int m_code;
    int m_extendedCode;
};

} // namespace zembro::kb
