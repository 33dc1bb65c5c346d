#pragma once
#include "kb/processlock.h"
#include "widgets/context.h"

#include <QWidget>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class ArrowButton;

// The start window (main_f): title picture, the arrow that leads into setup, and the closing
// picture shown for two seconds before the program ends.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    explicit StartWindow(Context &context, QWidget *parent = nullptr);

    // Connects and checks the knowledge base beside the executable and prepares the run.
    // Returns the start-up message when the program must stop without showing the window.
    std::optional<QString> FormCreate(const QString &programDir);

signals:
    // The window closed: the run is over.
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Timer1Timer();
    void Timer2Timer();
    void RadiantArrow1Click();
    void Button1Click();

    Context &m_context;
    zembro::kb::ProcessLock m_lock;
    QString m_kbPath;
    QString m_picturePath;
    QLabel *m_image1;
    QLabel *m_image2;
    QLabel *m_label1;
    QLabel *m_label7;
    QLabel *m_label8;
    ArrowButton *m_arrow;
    QTimer *m_timer1;
    QTimer *m_timer2;
};
