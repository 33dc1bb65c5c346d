/*
 * Shows the first six cutoff lines as labels, coloured green or red by each line's flag, with a
 * button that accepts the dialog.
 */
#include "consult/cutoffwindow.h"

#include "consult/explanation.h"
#include "kb/datamodule.h"
#include "widgets/listwidgets.h"
#include "widgets/scaledlayout.h"

#include <QLabel>
#include <QPushButton>

CutoffWindow::CutoffWindow(Context &context, QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("cutoff_info"));
    setWindowTitle(QStringLiteral("CUTOFF"));
    auto *layout = new ScaledLayout(QSize(640, 480), this);

    const std::vector<zembro::consult::CutoffLine> lines = zembro::consult::cutoffLines(context.dm);
    // The design y is tops[k] + 8, so the slots sit at 7, 63, 117, 169, 226 and 285.
    const int tops[] = {-1, 55, 109, 161, 218, 277};
    for (int k = 0; k < 6; ++k) {
        auto *text = new QLabel(this);
        text->setObjectName(QStringLiteral("TMSFMXHTMLText%1").arg(k + 1));
        setDesignFontSize(text, 20);
        layout->addWidget(text, QRect(24, tops[k] + 8, 433, 50));
        // All six labels are created and placed; those without a line stay hidden.
        if (k >= static_cast<int>(lines.size())) {
            text->hide();
            continue;
        }
        const auto &line = lines[static_cast<size_t>(k)];
        text->setText(line.name);
        QPalette palette = text->palette();
        palette.setColor(QPalette::WindowText, line.green ? presentGreen() : absentRed());
        text->setPalette(palette);
    }

    // Message 233, or the literal CLOSE as its fallback.
    QPushButton *close = glowButton(this, "Button1", context.dm.textOr(233, QStringLiteral("CLOSE")));
    layout->addWidget(close, QRect(470, 410, 150, 48));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(640, 480);
}
