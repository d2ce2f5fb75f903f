#include "app/Global.h"

#include <QFileInfo>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

namespace {

constexpr QChar ESPACE = u' ';
constexpr QChar ESPACE_INSECABLE = u'\u00A0';
constexpr QChar ESPACE_FINE_INSECABLE = u'\u202F';

bool estChiffre(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// 10^k, exact for k <= 22 because every intermediate product is an integer below 2^53 * 2^k.
double puissanceDix(int k) {
    double p = 1.0;
    for (int i = 0; i < k; ++i)
        p *= 10.0;
    return p;
}

} // namespace

// Amounts reach this function as binary doubles: 2.675 is stored as 2.674999999999999822...,
// so a strict comparison with the half would round it down although the user typed an exact half.
// The scaled value is therefore taken as an exact half when it lies within 1e-9 of it (far below
// any meaningful digit of an amount, and wider than the error of a few additions), or within
// 8 ulps for values so large that 1e-9 is below their resolution.
double ArrondiDecimales(int n, double valeur) {
    if (!std::isfinite(valeur) || n < -22 || n > 22)
        return valeur;
    const double puissance = puissanceDix(std::abs(n));
    const double echelle = n >= 0 ? valeur * puissance : valeur / puissance;
    constexpr double SANS_DECIMALE = 4503599627370496.0; // 2^52: every double beyond is an integer
    if (std::abs(echelle) >= SANS_DECIMALE)
        return valeur + 0.0;
    const double plancher = std::floor(echelle);
    const double ecartDemi = echelle - plancher - 0.5;
    const double tolerance = std::max(1e-9, std::abs(echelle) * 8 * DBL_EPSILON);
    double entier;
    if (std::abs(ecartDemi) <= tolerance)
        entier = std::fmod(plancher, 2.0) == 0.0 ? plancher : plancher + 1.0;
    else
        entier = ecartDemi < 0 ? plancher : plancher + 1.0;
    const double resultat = n >= 0 ? entier / puissance : entier * puissance;
    return resultat + 0.0; // turns -0.0 into 0.0
}

bool MontantAdmis(double montant) {
    return std::fabs(montant) <= MONTANT_MAXIMUM;
}

QString SansCaracteresControle(QString texte) {
    const auto controle = [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || (u >= 0x7F && u <= 0x9F);
    };
    const auto blanc = [&controle](QChar c) { return c == u' ' || controle(c); };
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && blanc(texte[debut]))
        ++debut;
    while (fin > debut && blanc(texte[fin - 1]))
        --fin;
    if (debut > 0 || fin < texte.size())
        texte = texte.sliced(debut, fin - debut);
    // Most texts hold none: they are then returned without a copy.
    if (std::none_of(texte.cbegin(), texte.cend(), controle))
        return texte;
    for (QChar& c : texte)
        if (controle(c))
            c = u' ';
    return texte;
}

QString SupprimeSeparateurMilliers(const QString& texte) {
    QString resultat = texte;
    resultat.remove(ESPACE).remove(ESPACE_INSECABLE).remove(ESPACE_FINE_INSECABLE);
    return resultat;
}

QString FiltreNumerique(const QString& texte) {
    QString resultat;
    resultat.reserve(texte.size());
    for (const QChar c : texte) {
        if (estChiffre(c) || c == u'+' || c == u',' || c == u'-' || c == u'.')
            resultat += c;
    }
    return resultat;
}

QString NormaliseNombre(const QString& texte, QChar decimal, QChar milliers) {
    if (milliers == ESPACE_INSECABLE)
        milliers = ESPACE;

    // The text as read: no-break spaces become blanks; the thousands separator is dropped, except
    // a blank that was a no-break space while blanks separate thousands, which marks a group.
    struct Lu {
        QChar c;
        bool groupe;
    };
    std::vector<Lu> lus;
    lus.reserve(static_cast<std::size_t>(texte.size()));
    for (const QChar brut : texte) {
        const bool insecable = brut == ESPACE_INSECABLE;
        const QChar c = insecable ? ESPACE : brut;
        if (c != milliers)
            lus.push_back({c, false});
        else if (insecable && milliers == ESPACE)
            lus.push_back({c, true});
    }

    QString resultat;
    std::size_t pos = 0;
    const auto suivantEst = [&](auto&& predicat) {
        return pos < lus.size() && !lus[pos].groupe && predicat(lus[pos].c);
    };
    const auto copieChiffres = [&] {
        std::size_t copies = 0;
        for (; suivantEst(estChiffre); ++pos, ++copies)
            resultat += lus[pos].c;
        return copies;
    };

    if (suivantEst([](QChar c) { return c == u'+' || c == u'-'; }))
        resultat += lus[pos++].c;

    if (suivantEst([decimal](QChar c) { return c == decimal; })) {
        resultat += lus[pos++].c;
        if (copieChiffres() == 0) // a lone separator is not a number
            return {};
    } else {
        if (copieChiffres() == 0)
            return {};
        while (pos < lus.size() && lus[pos].groupe) {
            ++pos;
            for (int i = 0; i < 3; ++i) {
                if (!suivantEst(estChiffre))
                    return {};
                resultat += lus[pos++].c;
            }
        }
        if (suivantEst([decimal](QChar c) { return c == decimal; })) {
            resultat += lus[pos++].c;
            copieChiffres();
        }
    }
    return pos == lus.size() ? resultat : QString();
}

double TexteEnReel(const QString& texte, double defaut) {
    QString t = texte.trimmed();
    t.replace(ESPACE_FINE_INSECABLE, ESPACE_INSECABLE);
    if (t.contains(u'.')) {
        if (t.contains(SEPARATEUR_DECIMAL))
            return defaut;
        t.replace(u'.', SEPARATEUR_DECIMAL);
    }
    QString nombre = NormaliseNombre(t, SEPARATEUR_DECIMAL, SEPARATEUR_MILLIERS);
    if (nombre.isEmpty())
        return defaut;
    nombre.replace(SEPARATEUR_DECIMAL, u'.');
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    return ok && std::isfinite(valeur) ? valeur : defaut;
}

QString CoupeAuCaractere(QString& texte, QChar c) {
    const qsizetype position = texte.indexOf(c);
    if (position < 0) {
        QString tout;
        tout.swap(texte);
        return tout;
    }
    const QString avant = texte.left(position);
    texte.remove(0, position + 1);
    return avant;
}

QString RemplaceCaractere(const QString& texte, QChar a, QChar b) {
    QString resultat = texte;
    return resultat.replace(a, b);
}

QString RepeteCaractere(QChar c, int nombre) {
    return nombre > 0 ? QString(nombre, c) : QString();
}

int Maximum(int a, int b) {
    return std::max(a, b);
}

QString NomLongFichier(const QString& chemin) {
    if (chemin.isEmpty())
        return chemin;
    const QString canonique = QFileInfo(chemin).canonicalFilePath();
    return canonique.isEmpty() ? chemin : canonique;
}

void CompteurSablier::Sablier(bool occupe) {
    const bool avant = actif();
    if (occupe)
        ++m_compteur;
    else if (m_compteur > 0)
        --m_compteur;
    if (actif() != avant && m_notification)
        m_notification(actif());
}
