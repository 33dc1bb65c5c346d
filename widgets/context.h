#pragma once
#include <functional>

class QDialog;
class QWidget;

namespace zembro::kb {
class DataModule;
class UserMessages;
class RunState;
struct Settings;
} // namespace zembro::kb

// The four working modes offered by the menu.
enum class Mode { Lecture, Patterns, Bayesian, Consultation };

// What every window of a run shares: the run state, and for brevity its data layer, settings
// and message channel.
struct Context {
    zembro::kb::RunState &run;
    zembro::kb::DataModule &dm;
    zembro::kb::Settings &settings;
    zembro::kb::UserMessages &messages;
    // Creates the window of a mode with the given owner; a mode that is not available has its
    // tile disabled.
    std::function<QDialog *(Mode, QWidget *owner)> createMode;
    std::function<bool(Mode)> modeAvailable;
};
