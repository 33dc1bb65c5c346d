#pragma once
#include <functional>

class QDialog;
class QWidget;

namespace zembro::kb {
class DataModule;
class UserMessages;
} // namespace zembro::kb
namespace zembro::shell {
struct Settings;
}

// The four working modes offered by the menu.
enum class Mode { Lecture, Patterns, Bayesian, Consultation };

// What every window of a run shares: the data layer, the settings and the message channel.
struct Context {
    zembro::kb::DataModule &dm;
    zembro::shell::Settings &settings;
    zembro::kb::UserMessages &messages;
    // Creates the window of a mode with the given owner; a mode that is not available has its
    // tile disabled.
    std::function<QDialog *(Mode, QWidget *owner)> createMode;
    std::function<bool(Mode)> modeAvailable;
};
