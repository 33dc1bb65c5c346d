#pragma once
#include "consult/picturequestion.h"
#include "widgets/context.h"

#include <QDialog>
#include <QImage>
#include <vector>

class QLabel;
class QRadioButton;
class QTableView;
class GridModel;

// The picture question: the picture, the question, the answers to choose from, a zoom
// and STOP. Shown only when the question found a picture.
class PictureWindow : public QDialog {
    Q_OBJECT
public:
    PictureWindow(Context &context, zembro::consult::PictureQuiz &quiz, QWidget *owner);

    // The OK button and a double click in the list: answers with the current row.
    void onAnswer();
    // The zoom factor of the checked radio button.
    double zoomFactor() const;

protected:
    void reject() override; // the close box: as STOP

private:
    void onZoom();
    void onStop(); // the question is given up

    zembro::consult::PictureQuiz &m_quiz;
    QImage m_image;
    QTableView *m_answers;
    QRadioButton *m_half;
    QRadioButton *m_threeQuarters;
    QRadioButton *m_full;
};

// The zoom window: the picture alone, drawn at the chosen factor; only a close box.
class ZoomWindow : public QDialog {
    Q_OBJECT
public:
    ZoomWindow(const QImage &image, double factor, QWidget *owner);
};
