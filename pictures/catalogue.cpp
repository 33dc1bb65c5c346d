/*
 * Builds the ordered list of every teaching picture, pairing an output path with the painter that
 * draws it and the variant number that painter reads from the canvas. Most entries come from add,
 * which expands one folder and name into numbered files; the chest films come from a loop over
 * patient and finding. The painters' variant numbers decide what each file shows, so changing a
 * count or a first variant changes which drawings get written.
 */
#include "pictures/catalogue.h"

#include "pictures/painters.h"

namespace zembro::pictures {

namespace {

// Appends variants pictures named "folder/name N.png" with N counting from 1, each carrying
// variant firstVariant + i, so file numbers and variants differ by firstVariant.
void add(std::vector<Picture> &out, const QString &folder, const QString &name, int variants,
         void (*paint)(Canvas &), int firstVariant = 0) {
    // For example, variants 2 with name "eggs" gives "eggs 1.png" with variant 0 and "eggs 2.png"
    // with variant 1; variants 0 appends nothing.
    for (int i = 0; i < variants; ++i)
        out.push_back({folder + '/' + name + ' ' + QString::number(i + 1) + QStringLiteral(".png"), paint,
                       firstVariant + i});
}

} // namespace

std::vector<Picture> catalogue() {
    std::vector<Picture> out;
    const QString thick = QStringLiteral("Microscopy/thick bloodsmear");
    const QString thickNeg = thick + QStringLiteral("/Negative and Non-pathogens");
    // Variant 1 of thickMalaria adds 20 more ring forms and one crescent gametocyte.
    add(out, thick + QStringLiteral("/Malaria thick bloodsmear"), QStringLiteral("thick film with parasites"),
        2, thickMalaria);
    add(out, thickNeg + QStringLiteral("/Negative thick bloodsmear"), QStringLiteral("thick film"), 2,
        thickNegative);
    // The folder also holds "thick film", and the different name keeps the paths apart; its single
    // variant 0 is even, so thinNormal draws the neutrophil.
    add(out, thickNeg + QStringLiteral("/Negative thick bloodsmear"), QStringLiteral("thin film"), 1,
        thinNormal);
    add(out, thickNeg + QStringLiteral("/Non-pathogens thick bloodsmear"),
        QStringLiteral("platelet clumps and stain debris"), 2, thickNonPathogens);
    add(out, thickNeg + QStringLiteral("/Non-pathogens thick bloodsmear"),
        QStringLiteral("thin film, platelets over red cells"), 1, thinPlateletsOverRedCells);
    const QString thin = QStringLiteral("Microscopy/thin bloodsmear");
    // Variant 1 draws half the parasites as forms flattened on the cell edge, and variant 2
    // infects 55% of cells instead of 30%.
    add(out, thin + QStringLiteral("/Plasmodium falciparum ring forms"), QStringLiteral("ring forms"), 3,
        thinFalciparumRings);
    // thinFalciparumGametocytes draws 2 + variant crescents, so these files hold 2 and 3.
    add(out, thin + QStringLiteral("/Plasmodium falciparum gametocytes"), QStringLiteral("gametocytes"), 2,
        thinFalciparumGametocytes);
    // Only variant 1 has thinVivax draw a schizont in the third enlarged cell.
    add(out, thin + QStringLiteral("/Plasmodium vivax"),
        QStringLiteral("enlarged cells with Schueffner dots"), 2, thinVivax);

    const QString knott = QStringLiteral("Microscopy/Knott - nucleopore");
    const QString knottNeg = knott + QStringLiteral("/Knott - nucleopore non-pathogen and negative");
    add(out, knott + QStringLiteral("/Wuchereria bancrofti"), QStringLiteral("sheathed microfilaria"), 2,
        knottBancrofti);
    add(out, knott + QStringLiteral("/Loa loa"), QStringLiteral("sheathed microfilaria"), 2, knottLoa);
    add(out, knottNeg + QStringLiteral("/Knott - nucleopore negative"), QStringLiteral("filter"), 2,
        knottNegative);
    add(out, knottNeg + QStringLiteral("/Knott - nucleopore Mansonella perstans"),
        QStringLiteral("unsheathed microfilariae"), 2, knottPerstans);

    const QString stool = QStringLiteral("Microscopy/stool");
    add(out, stool + QStringLiteral("/Schistosoma mansoni"), QStringLiteral("egg with lateral spine"), 2,
        stoolMansoni);
    add(out, stool + QStringLiteral("/Entamoeba histolytica"),
        QStringLiteral("trophozoites with ingested red cells"), 2, stoolHistolytica);
    add(out, stool + QStringLiteral("/Hookworm"), QStringLiteral("eggs"), 2, stoolHookworm);
    add(out, stool + QStringLiteral("/Ascaris lumbricoides"), QStringLiteral("mammillated eggs"), 2,
        stoolAscaris);
    add(out, stool + QStringLiteral("/Giardia lamblia"), QStringLiteral("cysts"), 2, stoolGiardia);
    add(out, stool + QStringLiteral("/Non-pathogens/Entamoeba coli"),
        QStringLiteral("cyst with eight nuclei"), 2, stoolEntamoebaColi);
    add(out, stool + QStringLiteral("/Non-pathogens/Pollen grain"), QStringLiteral("pollen grain"), 1,
        stoolPollen);
    add(out, stool + QStringLiteral("/Non-pathogens/Plant cells"), QStringLiteral("plant cells and fibre"), 2,
        stoolPlantCells);
    add(out, stool + QStringLiteral("/Non-pathogens/Yeast cells"), QStringLiteral("budding yeast"), 1,
        stoolYeast);

    add(out, QStringLiteral("Microscopy/urine/Schistosoma haematobium"),
        QStringLiteral("egg with terminal spine"), 2, urineHaematobium);
    add(out, QStringLiteral("Microscopy/urine/Negative urine"), QStringLiteral("sediment"), 2, urineNegative);
    add(out, QStringLiteral("Microscopy/sputum/Acid-fast bacilli"), QStringLiteral("Ziehl-Neelsen"), 2,
        sputumAcidFast);
    add(out, QStringLiteral("Microscopy/sputum/Negative sputum"), QStringLiteral("Ziehl-Neelsen"), 2,
        sputumNegative);

    // The fifteen films come from every pairing of the three patients with the five findings,
    // named by the text halves, e.g. "adult man/normal.png", with no number and variant 0.
    const std::pair<Patient, const char *> patients[] = {
        {Patient::Man, "adult man"}, {Patient::Woman, "adult woman"}, {Patient::Child, "child"}};
    const std::pair<ChestFinding, const char *> findings[] = {
        {ChestFinding::Normal, "normal"},
        {ChestFinding::LobarConsolidation, "lobar consolidation"},
        {ChestFinding::UpperLobeCavity, "upper-lobe cavity"},
        {ChestFinding::Miliary, "miliary pattern"},
        {ChestFinding::PleuralEffusion, "pleural effusion"}};
    // The init-captures copy the bound values into each closure, which must keep them after this
    // loop and its arrays are gone.
    for (const auto &[patient, who] : patients)
        for (const auto &[finding, what] : findings)
            out.push_back(
                {QStringLiteral("Radiology/chest X-ray/%1/%2.png")
                     .arg(QLatin1String(who), QLatin1String(what)),
                 [patient = patient, finding = finding](Canvas &c) { chestFilm(c, patient, finding); }, 0});

    // eye takes its skin tone from variant % 3, so icterus shows on light, medium and dark skin.
    add(out, QStringLiteral("Clinical/eye/scleral icterus"), QStringLiteral("eye"), 3, eyeIcterus);
    // Starting at variant 1 gives the normal eye the medium and dark tones only.
    add(out, QStringLiteral("Clinical/eye/normal eye"), QStringLiteral("eye"), 2, eyeNormal, 1);
    // With three variants each, the skin painters cover all three tones; darkSkin picks the darker
    // lesion colours for variant 2.
    add(out, QStringLiteral("Clinical/skin/maculopapular rash"), QStringLiteral("skin"), 3,
        skinMaculopapularRash);
    add(out, QStringLiteral("Clinical/skin/confluent erythema"), QStringLiteral("skin"), 2,
        skinConfluentErythema);
    add(out, QStringLiteral("Clinical/skin/violaceous nodules"), QStringLiteral("skin"), 3, skinKaposi);
    add(out, QStringLiteral("Clinical/skin/eschar"), QStringLiteral("skin"), 3, skinEschar);
    add(out, QStringLiteral("Clinical/skin/normal skin"), QStringLiteral("skin"), 3, skinNormal);
    return out;
}

} // namespace zembro::pictures
