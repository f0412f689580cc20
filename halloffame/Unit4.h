// The hall of fame: the ten best results of the level in play.
#pragma once

#include <QWidget>

class QPlainTextEdit;

class Ttopten : public QWidget
{
    Q_OBJECT
public:
    explicit Ttopten(QWidget *parent = nullptr);
    ~Ttopten() override;

    // Puts the won game's score into the first line of korobka.
    void setKorobkaScore(const QString &scoreText);

    QPlainTextEdit *korobka = nullptr; // hidden: the hand-off score
};

extern Ttopten *topten;
