#pragma once
#include "kb/languagesetup.h"
#include "widgets/context.h"

#include <QDialog>
#include <array>

class QKeyEvent;
class QRadioButton;

// The setup window: language, region and user level, confirmed with the arrow.
class SetupWindow : public QDialog {
    Q_OBJECT
public:
    explicit SetupWindow(Context &context, QWidget *owner);

    // Applies the choice and opens the menu; the window closes unless the menu asks to come back.
    void onConfirm();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    zembro::kb::SetupChoice currentChoice() const;

    Context &m_context;
    std::array<QRadioButton *, 8> m_languages{};
    std::array<QRadioButton *, 5> m_regions{};
    QRadioButton *m_doctor = nullptr;
    QRadioButton *m_nurse = nullptr;
};
