/*
 * Shows the names from diagnosidRows in a list, with a close button that accepts the dialog. The
 * list is filled once, when the window is built, and does not follow later changes while the
 * dialog stays open.
 */
#include "lecture/clusterinfowindow.h"

#include "kb/datamodule.h"
#include "lecture/patternsearch.h"
#include "widgets/glow.h"

#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ClusterInfoWindow::ClusterInfoWindow(Context &context, QWidget *owner) : QDialog(owner) {
    setObjectName(QStringLiteral("cluster_info"));
    setWindowTitle(QStringLiteral("CLUSTER INFO"));
    auto *layout = new QVBoxLayout(this);
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("ListBox1"));
    for (const auto &row : zembro::lecture::diagnosidRows(context.dm)) {
        auto *item = new QListWidgetItem(row.name, list);
        // Only the height counts here: each row asks for 50 pixels.
        item->setSizeHint(QSize(0, 50));
    }
    layout->addWidget(list);
    auto *close = new QPushButton(context.dm.textOr(233, QStringLiteral("CLOSE")), this);
    close->setObjectName(QStringLiteral("Button1"));
    addGoldGlow(close);
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(360, 480);
}
