#pragma once

#include <QChar>
#include <QString>
#include <functional>
#include <utility>

// Number and text helpers shared by every subsystem, and the busy-cursor counter.
// The program writes numbers the French way: comma as decimal separator, a (no-break) space
// between thousands.

inline constexpr QChar SEPARATEUR_DECIMAL = u',';
inline constexpr QChar SEPARATEUR_MILLIERS = u'\u00A0';

// The largest amount, either way, that the program takes from the user, a statement file or the
// command line: every cent up to it is exact in a double, with room left for the sums of balances.
inline constexpr double MONTANT_MAXIMUM = 1e12;
// The bound as the messages write it.
inline const QString TEXTE_MONTANT_MAXIMUM = QStringLiteral("1 000 milliards");
// True for a number within ±MONTANT_MAXIMUM; false for NaN and infinities.
bool MontantAdmis(double montant);

// valeur rounded to n decimals (n from -22 to 22; negative n rounds to tens, hundreds...), an
// exact half going to the even neighbour. A value that is a half as written in decimal (2.675,
// stored as 2.67499999...) counts as an exact half: see Global.cpp. NaN, infinities, an n out of
// range and values too large to hold that many decimals come back unchanged; never gives -0.0.
double ArrondiDecimales(int n, double valeur);

// The text without its thousands separators: blank, no-break space and narrow no-break space.
QString SupprimeSeparateurMilliers(const QString& texte);
// Only the characters "+", ",", "-", "." and the digits 0-9 of the text, in order.
QString FiltreNumerique(const QString& texte);
// The number as optional sign, digits and decimal separator, group separators removed; empty
// text when the input is not a number. A no-break space given as milliers stands for the blank.
QString NormaliseNombre(const QString& texte, QChar decimal, QChar milliers);
// The text read as a French number ("-1 234,56", also "1234.56"); defaut when it cannot be read.
double TexteEnReel(const QString& texte, double defaut);

// An imported text as stored: without the blanks and control characters (U+0000-U+001F,
// U+007F-U+009F) at either end, each control character within replaced by a blank, so that what a
// statement file brings neither cuts a line of an export nor ends a text early.
QString SansCaracteresControle(QString texte);

// Returns the part of texte before the first c and leaves in texte what follows it; without c,
// returns the whole text and leaves texte empty.
QString CoupeAuCaractere(QString& texte, QChar c);
// The text with every a replaced by b.
QString RemplaceCaractere(const QString& texte, QChar a, QChar b);
// nombre copies of c; empty text when nombre <= 0.
QString RepeteCaractere(QChar c, int nombre);
// The larger of a and b.
int Maximum(int a, int b);
// The canonical absolute path of an existing file or folder (links and "." / ".." resolved);
// the path unchanged when it does not exist.
QString NomLongFichier(const QString& chemin);

// The nested busy state behind the hourglass: each long operation calls Sablier(true) before
// and Sablier(false) after, also on failure (GardeSablier does it). The notification is told
// when the state switches between idle and busy, so the interface can change the cursor.
class CompteurSablier final {
public:
    using Notification = std::function<void(bool occupe)>;

    explicit CompteurSablier(Notification notification = {}) : m_notification(std::move(notification)) {}

    // true adds one request, false removes one; the counter never goes below 0.
    void Sablier(bool occupe);
    bool actif() const { return m_compteur > 0; }
    int compteur() const { return m_compteur; }
    void setNotification(Notification notification) { m_notification = std::move(notification); }

private:
    int m_compteur = 0;
    Notification m_notification;
};

// Keeps the counter busy for its own lifetime, so an exception cannot leave the hourglass on.
class GardeSablier final {
public:
    explicit GardeSablier(CompteurSablier& compteur) : m_compteur(compteur) { m_compteur.Sablier(true); }
    ~GardeSablier() { m_compteur.Sablier(false); }
    GardeSablier(const GardeSablier&) = delete;
    GardeSablier& operator=(const GardeSablier&) = delete;

private:
    CompteurSablier& m_compteur;
};
