#pragma once
#include "kb/processlock.h"
#include "widgets/context.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class ArrowButton;

// The start window: title picture, the arrow that leads into setup, and the closing
// picture shown for two seconds before the program ends.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(Context &context, QWidget *parent = nullptr);

    // Connects and checks the knowledge base beside the executable and prepares the run.
    // Returns the start-up message when the program must stop without showing the window.
    std::optional<QString> prepareRun(const QString &programDir);

signals:
    // The window closed: the run is over.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The arrow appears only after the title has been seen for a moment; a quick start goes on
    // by itself.
    void onShowArrow();
    // The closing picture has been seen: the run ends.
    void onEndRun();
    // Setup, and after it the whole run; the closing picture follows.
    void onOpenSetup();
    // The hidden corner button: shows where the files are looked for, and from then on the arrow
    // and setup go on by themselves.
    void onQuickStart();

    Context &m_context;
    zembro::kb::ProcessLock m_lock;
    QString m_kbPath;
    QString m_picturePath;
    QLabel *m_titlePicture;
    QLabel *m_closingPicture;
    QLabel *m_versionLabel;
    QLabel *m_creditsLabel;
    QLabel *m_disclaimerLabel;
    ArrowButton *m_arrow;
    QTimer *m_arrowTimer;
    QTimer *m_closingTimer;
};
