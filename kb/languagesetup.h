#pragma once
#include <QString>

namespace zembro::kb {

class DataModule;
struct Settings;

// The choice made in the setup window: indexes into languages and kb::regions.
struct SetupChoice {
    int language = 0;
    int region = 0;
    bool nurse = false;
};

// The language and region stored by the last confirmed setup; doctor level always.
SetupChoice readStoredChoice(DataModule &dm);

// Reads power_lim and nurse_lim from PARAMTABLE into the settings.
void readLimits(DataModule &dm, Settings &settings);

// The shared settings that name a language's or a region's columns and codes.
void selectLanguage(Settings &settings, int language);
void selectRegion(Settings &settings, int region);

// applyLanguageAndRegion: rebuilds DIAG, SYM, ASSOCDATA (with power classes) and SSTRING for the
// chosen language and region and fills the shared settings.
void applyLanguageAndRegion(DataModule &dm, Settings &settings, const SetupChoice &choice);

// Stores the applied language and region in PARAMTABLE for the next start.
void storeChoice(DataModule &dm, const Settings &settings);

// What confirming the setup window does before the menu opens, as one transaction: false, with
// the base and the settings as they were, when a statement failed.
bool confirmSetup(DataModule &dm, Settings &settings, const SetupChoice &choice);

// Index of a language code or region column in the tables of kb/vocabulary.h; -1 when unknown.
int languageIndex(const QString &code);
int regionIndex(const QString &pStr);

} // namespace zembro::kb
