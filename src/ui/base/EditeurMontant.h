#pragma once

#include <QLineEdit>
#include <optional>

// An amount field: shown "#,##0.00" with French separators while it does not have the focus,
// typed as plain digits with a decimal comma (a point typed is read as the comma). It may be
// empty, which is not the same as 0. In the entry dialogs an amount is never negative: the "-" key
// is refused with a tip saying why (the direction of an amount is given by its column), and a
// text that is not a positive number is refused as the field is left, the last amount coming
// back. A signed field (balances, limits) takes a leading "-" and at most two decimals.
class TEditeurMontant final : public QLineEdit {
    Q_OBJECT
public:
    explicit TEditeurMontant(QWidget* parent = nullptr);

    // The amount; nothing for an empty field.
    std::optional<double> montant() const;
    // The amount, 0 for an empty field.
    double valeur() const { return montant().value_or(0.0); }
    bool estVide() const { return !montant().has_value(); }
    // Shows the amount; nothing empties the field. Never signals montantSaisi.
    void setMontant(std::optional<double> montant);
    // Makes the field signed (see above).
    void setSigne();

    // The text shown for an amount: the mask "#,##0.00" written the French way; empty for nothing.
    static QString Texte(std::optional<double> montant);
    // The amount a typed text holds ("1 234,5", "1234.50"); nothing for a blank text (or, when
    // `signe`, a lone "-"), and also for a text that is not a number or, unless `signe`, is
    // negative (`valide` then false).
    static std::optional<double> LitMontant(const QString& texte, bool* valide = nullptr, bool signe = false);
    // The tip shown when a negative amount is typed.
    static QString MessageMontantNegatif();

    // Links a debit/credit pair: a digit or one of "+", ",", "-", "." typed in one empties the
    // other, and moving with Tab or Shift+Tab into the one that is empty while the other holds a
    // non-zero amount passes over it (a click still enters it, so the user can switch sides).
    static void LiePaire(TEditeurMontant* debit, TEditeurMontant* credit);

Q_SIGNALS:
    // A digit or one of "+", ",", "-", "." was typed, before the text changes.
    void frappe();
    // The user changed the amount (typing or emptying).
    void montantSaisi();
    // The field got the focus, and how.
    void entre(Qt::FocusReason raison);
    // The field was left, its text put back in shape.
    void quitte();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void montreTexte();
    void refuseNegatif();

    std::optional<double> m_montant;
    bool m_signe = false;
};
