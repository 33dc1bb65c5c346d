/*
 * Builds a fixed explanation dialog from an Explanation that has already been computed. The top
 * holds the diagnosis name, its rank and its probability, and three lists below hold the present
 * arguments it has, the absent ones it has and the present ones it lacks. Captions come from the
 * data module's message texts. Each widget is placed by a QRect in the 813×616 design frame that
 * ScaledLayout scales.
 */
#include "consult/explanationwindow.h"

#include "kb/datamodule.h"
#include "widgets/listwidgets.h"
#include "widgets/scaledlayout.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int fontPixels = 15;

// Every caption and value label shares the same design font size and wraps, so long message texts
// stay inside their fixed rectangles.
QLabel *label(QWidget *parent, const char *name, const QString &text) {
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    setDesignFontSize(l, fontPixels);
    return l;
}

// The lists show only each argument's name; its NRS is not displayed. NoSelection makes them
// display-only.
QListWidget *argumentList(QWidget *parent, const char *name,
                          const std::vector<zembro::kb::Argument> &arguments) {
    auto *list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setWordWrap(true);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    setDesignFontSize(list, fontPixels);
    for (const auto &a : arguments)
        list->addItem(a.name);
    return list;
}

} // namespace

ExplanationWindow::ExplanationWindow(Context &context, const zembro::consult::Explanation &explanation,
                                     QWidget *owner)
    : QDialog(owner) {
    zembro::kb::DataModule &dm = context.dm;
    setObjectName(QStringLiteral("not_intell_f"));
    setWindowTitle(QStringLiteral("EXPLANATION"));
    auto *layout = new ScaledLayout(QSize(813, 616), this);

    layout->addWidget(label(this, "Label1", dm.text(144)), QRect(24, 16, 190, 30));
    QLabel *name = label(this, "Label7", explanation.name);
    name->setStyleSheet(QStringLiteral("font-weight: bold;"));
    layout->addWidget(name, QRect(220, 16, 570, 30));
    layout->addWidget(label(this, "Label2", dm.text(151)), QRect(24, 52, 190, 30));
    layout->addWidget(label(this, "Label8", QString::number(explanation.rank)), QRect(220, 52, 120, 30));
    layout->addWidget(label(this, "Label3", dm.text(152)), QRect(24, 88, 190, 30));
    // The probability is already a text of width 7 with two decimals, so the percent sign sits in
    // its own narrow label just to the right.
    layout->addWidget(label(this, "Label9", explanation.probability), QRect(220, 88, 70, 30));
    layout->addWidget(label(this, "Label10", QStringLiteral("%")), QRect(292, 88, 30, 30));

    layout->addWidget(label(this, "Label4", dm.text(145)), QRect(24, 132, 370, 40));
    layout->addWidget(argumentList(this, "ListBox1", explanation.fitPresent), QRect(24, 174, 370, 180));
    layout->addWidget(label(this, "Label5", dm.text(146)), QRect(420, 132, 370, 40));
    layout->addWidget(argumentList(this, "ListBox2", explanation.fitAbsent), QRect(420, 174, 370, 180));
    layout->addWidget(label(this, "Label6", dm.text(147)), QRect(24, 366, 370, 40));
    layout->addWidget(argumentList(this, "ListBox3", explanation.unexplained), QRect(24, 408, 370, 180));

    // Falls back to CLOSE when message 233 gives nothing.
    QPushButton *close = glowButton(this, "Button1", dm.textOr(233, QStringLiteral("CLOSE")));
    layout->addWidget(close, QRect(620, 540, 170, 48));
    // accept closes the modal dialog; there is nothing to save.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(813, 616);
}
