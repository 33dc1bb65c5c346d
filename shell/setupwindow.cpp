/*
 * Lets the student pick a language, a region and a user level, then applies the choice and opens
 * the menu. The constructor builds three radio-button panels on a ScaledLayout, placing every
 * widget by a rectangle in a 239×560 design space. It preselects the stored language and region
 * and reads the limits into the shared settings. Confirming, by the arrow or by Return/Enter,
 * hands currentChoice() to confirmSetup and, only when that succeeds, runs the menu as a modal
 * dialog. When the menu ends, the window either stays for a new choice or is accepted.
 */
#include "shell/setupwindow.h"

#include "kb/settings.h"
#include "kb/vocabulary.h"
#include "shell/menuwindow.h"
#include "widgets/arrowbutton.h"
#include "widgets/modal.h"
#include "widgets/scaledlayout.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QLabel *heading(QWidget *parent, const char *name, const char *text) {
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    setDesignFontSize(label, 18);
    return label;
}

// The box gets its own vertical layout here because addButton appends each button through
// box->layout().
QGroupBox *panel(QWidget *parent, const char *name) {
    auto *box = new QGroupBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(4, 4, 2, 4);
    return box;
}

// Button names count across all panels: language index i becomes RadioButton(i+1) and region index
// i becomes RadioButton(i+9), so region 0 is RadioButton9, while the two levels take 14 and 15.
// The stretch defaults to semi-condensed; the regions pass the narrower Condensed.
QRadioButton *addButton(QGroupBox *box, QButtonGroup *group, int number, const char *caption,
                        int stretch = QFont::SemiCondensed) {
    auto *button = new QRadioButton(QString::fromUtf8(caption), box);
    button->setObjectName(QStringLiteral("RadioButton") + QString::number(number));
    // The panels are narrow; a slightly condensed face keeps "America Latina" whole.
    QFont f = button->font();
    f.setPixelSize(12);
    f.setStretch(stretch);
    button->setFont(f);
    box->layout()->addWidget(button);
    // Each panel's buttons share one QButtonGroup, exclusive by default in Qt, so at most one
    // choice per panel is checked.
    group->addButton(button);
    return button;
}

} // namespace

SetupWindow::SetupWindow(Context &context, QWidget *owner) : QDialog(owner), m_context(context) {
    setObjectName(QStringLiteral("setup_f"));
    setWindowTitle(QString());
    auto *layout = new ScaledLayout(QSize(239, 560), this);
    layout->addWidget(heading(this, "Label1", "Language"), QRect(8, 24, 110, 30));
    layout->addWidget(heading(this, "Label2", "Continent"), QRect(120, 24, 115, 30));

    QGroupBox *languages = panel(this, "RadioGroup1");
    auto *languageGroup = new QButtonGroup(languages);
    languageGroup->setObjectName(QStringLiteral("1"));
    for (size_t i = 0; i < zembro::kb::languages.size(); ++i)
        m_languages[i] =
            addButton(languages, languageGroup, static_cast<int>(i) + 1, zembro::kb::languages[i].caption);
    layout->addWidget(languages, QRect(8, 56, 97, 421));

    QGroupBox *regions = panel(this, "RadioGroup2");
    auto *regionGroup = new QButtonGroup(regions);
    regionGroup->setObjectName(QStringLiteral("2"));
    // A region that is not offered keeps its button, only hidden, so array indices still match the
    // region list for both the stored choice and currentChoice().
    for (size_t i = 0; i < zembro::kb::regions.size(); ++i) {
        m_regions[i] = addButton(regions, regionGroup, static_cast<int>(i) + 9,
                                 zembro::kb::regions[i].caption, QFont::Condensed);
        m_regions[i]->setVisible(zembro::kb::regions[i].offered);
    }
    layout->addWidget(regions, QRect(120, 56, 105, 273));

    QGroupBox *levels = panel(this, "radiogroup3");
    auto *levelGroup = new QButtonGroup(levels);
    levelGroup->setObjectName(QStringLiteral("3"));
    m_doctor = addButton(levels, levelGroup, 14, "Doctor");
    m_nurse = addButton(levels, levelGroup, 15, "Nurse");
    layout->addWidget(levels, QRect(120, 365, 105, 113));

    auto *arrow = new ArrowButton(this);
    arrow->setObjectName(QStringLiteral("RadiantArrow1"));
    layout->addWidget(arrow, QRect(85, 496, 60, 57));
    connect(arrow, &ArrowButton::clicked, this, &SetupWindow::onConfirm);
    resize(239, 560);

    // The stored choice preselected; the level starts at doctor whatever was stored.
    const zembro::kb::SetupChoice stored = zembro::kb::readStoredChoice(m_context.dm);
    // Stored indices pick buttons directly: a stored region of 2 checks m_regions[2], whether it
    // is shown or not.
    m_languages[static_cast<size_t>(stored.language)]->setChecked(true);
    m_regions[static_cast<size_t>(stored.region)]->setChecked(true);
    m_doctor->setChecked(true);
    // The limits are read into the shared settings before a quick start can confirm, because
    // onConfirm passes those same settings to confirmSetup.
    zembro::kb::readLimits(m_context.dm, m_context.settings);
    // With quick_start set, a zero-delay timer calls onConfirm from the event loop once the
    // constructor has returned, rather than opening the menu while this window is still being
    // built.
    if (m_context.settings.quick_start)
        QTimer::singleShot(0, this, &SetupWindow::onConfirm);
}

// Scans each panel and keeps the index of the checked button; the level is kept only as a nurse
// flag, so doctor is its absence.
zembro::kb::SetupChoice SetupWindow::currentChoice() const {
    zembro::kb::SetupChoice choice;
    for (size_t i = 0; i < m_languages.size(); ++i)
        if (m_languages[i]->isChecked())
            choice.language = static_cast<int>(i);
    for (size_t i = 0; i < m_regions.size(); ++i)
        if (m_regions[i]->isChecked())
            choice.region = static_cast<int>(i);
    choice.nurse = m_nurse->isChecked();
    return choice;
}

void SetupWindow::onConfirm() {
    // A failed rebuild was reported and changed nothing: the student stays here to try again.
    if (!zembro::kb::confirmSetup(m_context.dm, m_context.settings, currentChoice()))
        return;
    {
        // The menu lives only in this block, so it is destroyed before back_to_setup is read.
        MenuWindow menu(m_context, this);
        openModalHidingOpener(*this, menu);
    }
    // When the menu asks to come back, the flag is cleared so the next confirm starts afresh, and
    // this window stays open with its buttons as they were.
    if (m_context.settings.back_to_setup) {
        m_context.settings.back_to_setup = false;
        return;
    }
    // Otherwise the dialog ends as accepted, which lets StartWindow::onOpenSetup go on to the
    // closing picture.
    done(QDialog::Accepted);
}

void SetupWindow::keyPressEvent(QKeyEvent *event) {
    // The arrow is the window's default button, though not a push button that QDialog knows.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        onConfirm();
        return;
    }
    // Every other key goes to QDialog, so Escape still rejects the window.
    QDialog::keyPressEvent(event);
}
