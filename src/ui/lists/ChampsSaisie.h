#pragma once

#include "base/EditeurDate.h"

#include <QLineEdit>

// A number field with a fixed count of decimals, French decimal comma ("0,50000000"); a point
// typed is read as the comma. An empty field holds 0 and 0 shows as an empty field. The value
// given by setValeur is kept exactly until the user types, so showing it never rounds it.
class TChampNombre final : public QLineEdit {
    Q_OBJECT
public:
    TChampNombre(int decimales, QWidget* parent = nullptr);

    double valeur() const;
    void setValeur(double valeur);

    static QString Texte(double valeur, int decimales);

Q_SIGNALS:
    // The user typed in the field.
    void saisi();
    // The field got the focus.
    void entre();

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    int m_decimales;
    double m_valeur = 0.0;
    bool m_saisi = false;
};
