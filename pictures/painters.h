#pragma once
// The painters of the teaching pictures, one per finding; each fills the whole 480x360 canvas.
#include "pictures/draw.h"

namespace zembro::pictures {

// Giemsa-stained blood films.
void thinFalciparumRings(Canvas &c);
void thinFalciparumGametocytes(Canvas &c);
void thinVivax(Canvas &c);
void thinNormal(Canvas &c);
void thinPlateletsOverRedCells(Canvas &c);
void thickMalaria(Canvas &c);
void thickNegative(Canvas &c);
void thickNonPathogens(Canvas &c);

// Knott concentrate on a nucleopore filter.
void knottBancrofti(Canvas &c);
void knottLoa(Canvas &c);
void knottPerstans(Canvas &c);
void knottNegative(Canvas &c);

// Wet mounts of stool and urine, and a Ziehl-Neelsen sputum smear.
void stoolMansoni(Canvas &c);
void stoolHistolytica(Canvas &c);
void stoolHookworm(Canvas &c);
void stoolAscaris(Canvas &c);
void stoolGiardia(Canvas &c);
void stoolEntamoebaColi(Canvas &c);
void stoolPollen(Canvas &c);
void stoolPlantCells(Canvas &c);
void stoolYeast(Canvas &c);
void urineHaematobium(Canvas &c);
void urineNegative(Canvas &c);
void sputumAcidFast(Canvas &c);
void sputumNegative(Canvas &c);

// Postero-anterior chest films.
enum class Patient { Man, Woman, Child };
enum class ChestFinding { Normal, LobarConsolidation, UpperLobeCavity, Miliary, PleuralEffusion };
void chestFilm(Canvas &c, Patient patient, ChestFinding finding);

// Close-ups of skin and eye.
void eyeIcterus(Canvas &c);
void eyeNormal(Canvas &c);
void skinMaculopapularRash(Canvas &c);
void skinConfluentErythema(Canvas &c);
void skinKaposi(Canvas &c);
void skinEschar(Canvas &c);
void skinNormal(Canvas &c);

} // namespace zembro::pictures
