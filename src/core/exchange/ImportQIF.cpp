#include "exchange/ImportQIF.h"

#include "app/Global.h"
#include "app/Horloge.h"
#include "exchange/TablesImport.h"
#include "store/Database.h"
#include "store/Dossier.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr qint64 kTailleBloc = 64 * 1024;

// --- Messages ---------------------------------------------------------------------------------

QString TitreErreurImportation() {
    return QStringLiteral("Erreur pendant l'importation");
}

ContenuMessage Message(const QString& titre, const QString& instruction, const QString& texte) {
    ContenuMessage message;
    message.titre = titre;
    message.instruction = instruction;
    message.texte = texte;
    return message;
}

ContenuMessage MessageOuverture(const QString& chemin) {
    return Message(
        QStringLiteral("Importer un fichier"), QStringLiteral("Impossible d'ouvir le fichier à importer"),
        QStringLiteral("Le fichier '%1' n'a pas pu être ouvert en lecture. L'importation a été abandonnée. "
                       "Vérifiez que son nom est correct et que son support, s'il s'agit d'une clé USB par "
                       "exemple, n'est pas déconnecté.")
            .arg(chemin));
}

ContenuMessage MessageEntete() {
    return Message(
        TitreErreurImportation(), QStringLiteral("Le fichier ne semble pas au format QIF"),
        QStringLiteral("Le fichier choisi ne semble pas correct et ne correspond pas au format QIF. "
                       "Vérifier que celui-ci commence bien par les caractères !Type:Bank ou !Type:CCard "
                       "ou décocher la case 'Contrôle strict du format'."));
}

ContenuMessage MessageDate(qint64 ligne, const QString& dateLue) {
    return Message(
        TitreErreurImportation(),
        QStringLiteral("Une date contenue dans le fichier n'est pas conforme au format choisi"),
        QStringLiteral("La date trouvée à la ligne %1 du fichier importé ne correspond pas au format "
                       "choisi. Date lue: '%2'. Vérifiez le format de date sélectionné. Vous pouvez vous "
                       "aider de l'aperçu du fichier à importer dans la partie inférieure de l'écran.")
            .arg(QString::number(ligne), dateLue));
}

ContenuMessage MessageMontant(qint64 ligne, bool ventilation) {
    ContenuMessage message = Message(
        TitreErreurImportation(),
        QStringLiteral("Un montant contenu dans le fichier n'est pas conforme au format choisi"),
        QStringLiteral(
            "Le montant contenu à la ligne %1 du fichier importé ne correspond pas au format choisi. "
            "Vérifiez que le caractère décimal et le séparateur décimal sélectionnés soient conforme aux "
            "montants présents dans le fichier à importer.")
            .arg(ligne));
    if (ventilation) {
        message.pied =
            QStringLiteral("Si le problème persiste, contacter le support technique en joignant le fichier "
                           "à intégrer.");
        message.iconePied = IconePied::Information;
    }
    return message;
}

ContenuMessage MessageEnregistrement(int transaction, qint64 ligne, const QString& erreur) {
    return Message(
        TitreErreurImportation(),
        QStringLiteral("Une anomalie a été détectée pendant l'importation du fichier"),
        QStringLiteral("Erreur lors de l'enregistrement de la transaction %1, ligne %2 du fichier. "
                       "Essayez de modifier les paramètres d'importation.")
                .arg(transaction)
                .arg(ligne) +
            QStringLiteral(" : ") + erreur);
}

ContenuMessage MessageSeparateurs() {
    return Message(
        QStringLiteral("Importer un fichier"),
        QStringLiteral("Séparateurs décimal et des milliers incohérents"),
        QStringLiteral("Le séparateur décimal et le séparateur des milliers doivent être différents afin "
                       "de permettre une lecture correcte des montants du fichier à importer."));
}

ContenuMessage MessageFormatDate() {
    return Message(
        QStringLiteral("Importer un fichier"), QStringLiteral("Le format de date saisi est invalide"),
        QStringLiteral("Saisissez un format de date valide correspondant aux dates utilisées dans le "
                       "fichier. Vous pouvez vous aider de l'aperçu du fichier à importer dans la partie "
                       "inférieure de l'écran."));
}

struct Echec {
    ContenuMessage message;
    qint64 ligne = 0;
};

ResultatImportQIF Resultat(const Echec& echec) {
    ResultatImportQIF resultat;
    resultat.message = echec.message;
    resultat.ligneErreur = echec.ligne;
    return resultat;
}

// --- Text -------------------------------------------------------------------------------------

// The text without blanks and control characters at either end.
QString Rogne(QStringView texte) {
    qsizetype debut = 0;
    qsizetype fin = texte.size();
    while (debut < fin && texte[debut].unicode() <= 0x20)
        ++debut;
    while (fin > debut && texte[fin - 1].unicode() <= 0x20)
        --fin;
    return texte.sliced(debut, fin - debut).toString();
}

QString NonNul(const QString& texte) {
    return texte.isNull() ? QStringLiteral("") : texte;
}

bool Utf8Valide(const unsigned char* p, qsizetype n) {
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int suite = 0;
        char32_t point = 0;
        char32_t minimum = 0;
        if ((c & 0xE0) == 0xC0) {
            suite = 1, point = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            suite = 2, point = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            suite = 3, point = c & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (n - i <= suite)
            return false;
        for (int k = 1; k <= suite; ++k) {
            const unsigned b = p[i + k];
            if ((b & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (b & 0x3F);
        }
        if (point < minimum || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += suite + 1;
    }
    return true;
}

// windows-1252 for 0x80-0x9F; the five bytes it leaves undefined keep their Latin-1 value.
constexpr std::array<char16_t, 32> kWindows1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString Decode(const char* donnees, qsizetype n) {
    const auto* p = reinterpret_cast<const unsigned char*>(donnees);
    if (Utf8Valide(p, n))
        return QString::fromUtf8(donnees, n);
    QString texte(n, Qt::Uninitialized);
    QChar* sortie = texte.data();
    for (qsizetype i = 0; i < n; ++i)
        sortie[i] = QChar(p[i] >= 0x80 && p[i] <= 0x9F ? kWindows1252[p[i] - 0x80] : char16_t(p[i]));
    return texte;
}

// Lines of a device, ended by CR, LF or CR LF, read block by block so memory follows the longest line.
class LecteurLignes final {
public:
    explicit LecteurLignes(QIODevice& source) : m_source(source) {}

    // The next line without its end; false at the end of the source.
    bool suivante(QString& ligne) {
        if (m_sauteLF) {
            m_sauteLF = false;
            if ((m_debut < m_tampon.size() || remplit()) && m_tampon.at(m_debut) == '\n') {
                ++m_debut;
                ++m_position;
            }
            m_scan = std::max(m_scan, m_debut);
        }
        for (;;) {
            const char* d = m_tampon.constData();
            for (qsizetype i = m_scan; i < m_tampon.size(); ++i) {
                if (d[i] == '\r' || d[i] == '\n') {
                    ligne = extrait(i);
                    m_sauteLF = d[i] == '\r';
                    ++m_debut;
                    ++m_position;
                    m_scan = m_debut;
                    return true;
                }
            }
            m_scan = m_tampon.size();
            if (!remplit()) {
                if (m_debut == m_tampon.size())
                    return false;
                ligne = extrait(m_tampon.size());
                m_scan = m_debut;
                return true;
            }
        }
    }

    qint64 numero() const { return m_numero; }
    qint64 position() const { return m_position; }

private:
    // Decodes [m_debut, fin) as the next line and moves past it.
    QString extrait(qsizetype fin) {
        qsizetype debut = m_debut;
        if (m_numero == 0 && fin - debut >= 3 && m_tampon.sliced(debut, 3) == "\xEF\xBB\xBF")
            debut += 3;
        const QString ligne = Decode(m_tampon.constData() + debut, fin - debut);
        m_position += fin - m_debut;
        m_debut = fin;
        ++m_numero;
        return ligne;
    }

    bool remplit() {
        if (m_fin)
            return false;
        if (m_debut > 0) {
            m_tampon.remove(0, m_debut);
            m_scan -= m_debut;
            m_debut = 0;
        }
        const QByteArray bloc = m_source.read(kTailleBloc);
        if (bloc.isEmpty()) {
            m_fin = true;
            return false;
        }
        m_tampon.append(bloc);
        return true;
    }

    QIODevice& m_source;
    QByteArray m_tampon;
    qsizetype m_debut = 0; // first byte not yet returned
    qsizetype m_scan = 0;  // where the search for the next line end resumes
    bool m_fin = false;
    bool m_sauteLF = false; // the last line ended with CR: a LF right after it belongs to that end
    qint64 m_numero = 0;
    qint64 m_position = 0;
};

// --- Records ----------------------------------------------------------------------------------

// The record being read, and the writing of the records and their split lines.
class LectureQIF final {
public:
    LectureQIF(TablesImport& tables, const ParametresImportQIF& parametres)
        : m_tables(tables), m_p(parametres), m_import(tables), m_ventilations(tables) {
        reinitialise();
    }

    // Handles one non-empty trimmed line; the failure that stops the read, if any. Throws DbError.
    std::optional<Echec> traite(const QString& ligne, qint64 numero) {
        const QString texte = Rogne(QStringView(ligne).sliced(1));
        switch (ligne.at(0).unicode()) {
        case u'D': {
            const QString dateLue = QString(texte).replace(u'\'', u'/');
            const QDate date = LitDateQIF(dateLue, m_p.formatDate, m_p.aujourdhui);
            if (!date.isValid())
                return Echec{MessageDate(numero, dateLue), numero};
            m_date = date;
            break;
        }
        case u'T': {
            const std::optional<double> montant =
                LitMontantQIF(texte, m_p.separateurDecimal, m_p.separateurMilliers);
            if (!montant)
                return Echec{MessageMontant(numero, false), numero};
            m_montant = *montant;
            break;
        }
        case u'P':
            (m_p.inverserTiersPaiement ? m_paiement : m_tiers) = texte;
            break;
        case u'N':
            (m_p.inverserTiersPaiement ? m_tiers : m_paiement) = texte;
            break;
        case u'M':
            m_commentaires = texte;
            break;
        case u'L':
            if (m_p.importerCategories)
                m_categorie = texte;
            break;
        case u'S':
            if (m_p.importerCategories)
                ouvreVentilation(texte);
            break;
        case u'E':
            if (m_p.importerCategories && m_ventilationOuverte)
                m_ventilationOuverte->commentaires = texte;
            break;
        case u'$':
            if (m_p.importerCategories && m_ventilationOuverte) {
                const std::optional<double> montant =
                    LitMontantQIF(texte, m_p.separateurDecimal, m_p.separateurMilliers);
                if (!montant)
                    return Echec{MessageMontant(numero, true), numero};
                m_ventilationOuverte->montant = *montant;
            }
            break;
        case u'^':
            poste();
            m_poste = true;
            break;
        default:
            break;
        }
        return std::nullopt;
    }

    // True once after each record written.
    bool vientDePoster() { return std::exchange(m_poste, false); }
    int nombre() const { return m_nombre; }

    // A record not closed by ^ is not kept: its split lines already written go too.
    void abandonneEnregistrement() {
        if (m_codeVentilation != 0)
            m_tables.db()
                .prepare("DELETE FROM MEMORY.ImportVentilation WHERE CodeVentilation = :CodeVentilation")
                .bind(":CodeVentilation", m_codeVentilation)
                .exec();
        reinitialise();
    }

private:
    void ouvreVentilation(const QString& libelle) {
        posteVentilationOuverte();
        if (m_nombreVentilations == 0)
            m_codeVentilation = ++m_dernierCode;
        LigneImportVentilation ligne;
        ligne.codeVentilation = m_codeVentilation;
        ligne.numeroLigne = ++m_nombreVentilations;
        ligne.libelleCategorie = libelle;
        ligne.commentaires = QStringLiteral("");
        m_ventilationOuverte = std::move(ligne);
    }

    void posteVentilationOuverte() {
        if (!m_ventilationOuverte)
            return;
        m_ventilations.ajoute(*m_ventilationOuverte);
        m_ventilationOuverte.reset();
    }

    void poste() {
        posteVentilationOuverte();
        const int numero = m_nombre + 1;
        if (m_nombreVentilations == 0 && !m_categorie.isEmpty()) {
            m_codeVentilation = ++m_dernierCode;
            m_nombreVentilations = 1;
            m_ventilations.ajoute({m_codeVentilation, 1, m_categorie, m_montant, QStringLiteral("")});
        }
        LigneImport ligne;
        ligne.numeroLigne = numero;
        ligne.date = QDateTime(m_date, QTime(0, 0));
        ligne.paiement = NonNul(m_paiement);
        ligne.tiers = NonNul(m_tiers);
        ligne.commentaires = NonNul(m_commentaires);
        ligne.sens = m_montant >= 0 ? LigneImport::SensCredit : LigneImport::SensDebit;
        ligne.montant = std::fabs(m_montant);
        ligne.codeDevise = NonNul(m_p.codeDevise);
        ligne.codeVentilation = m_nombreVentilations > 0 ? m_codeVentilation : 0;
        ligne.nbreLignesVentilation = m_nombreVentilations;
        m_import.ajoute(ligne);
        m_nombre = numero;
        reinitialise();
    }

    void reinitialise() {
        m_date = m_p.aujourdhui;
        m_montant = 0.0;
        m_paiement.clear();
        m_tiers.clear();
        m_commentaires.clear();
        m_categorie.clear();
        m_codeVentilation = 0;
        m_nombreVentilations = 0;
        m_ventilationOuverte.reset();
    }

    TablesImport& m_tables;
    const ParametresImportQIF& m_p;
    EcritureImport m_import;
    EcritureImportVentilation m_ventilations;

    QDate m_date;
    double m_montant = 0.0;
    QString m_paiement;
    QString m_tiers;
    QString m_commentaires;
    QString m_categorie;
    int m_codeVentilation = 0;
    int m_nombreVentilations = 0;
    std::optional<LigneImportVentilation> m_ventilationOuverte;

    int m_nombre = 0;
    int m_dernierCode = 0;
    bool m_poste = false;
};

bool EstEnteteBanque(const QString& ligne) {
    const QString majuscules = Rogne(ligne).toUpper();
    return majuscules == QLatin1String("!TYPE:BANK") || majuscules == QLatin1String("!TYPE:CCARD");
}

// What a trimmed line starting with '!' opens: records of a bank-like account (Bank, Cash, CCard,
// Oth A, Oth L), another section (any other type, an account list), or nothing (an option line).
enum class Section { Aucune, Releve, Autre };

Section SectionOuverte(const QString& ligne) {
    if (!ligne.startsWith(u'!'))
        return Section::Aucune;
    const QString majuscules = ligne.toUpper();
    if (majuscules == QLatin1String("!ACCOUNT"))
        return Section::Autre;
    if (!majuscules.startsWith(QLatin1String("!TYPE:")))
        return Section::Aucune;
    const QString type = Rogne(QStringView(majuscules).sliced(6));
    for (const char* releve : {"BANK", "CASH", "CCARD", "OTH A", "OTH L"})
        if (type == QLatin1String(releve))
            return Section::Releve;
    return Section::Autre;
}

QString NomSource(const QIODevice& source) {
    const auto* fichier = qobject_cast<const QFileDevice*>(&source);
    return fichier ? fichier->fileName() : QString();
}

// Reads the open source inside one transaction, rolled back on failure.
ResultatImportQIF LitSource(TablesImport& tables, QIODevice& source, const ParametresImportQIF& parametres,
                            const ProgressionImportQIF& progression) {
    LecteurLignes lecteur(source);
    const qint64 taille = source.isSequential() ? 0 : source.size();
    QString ligne;

    if (parametres.controleStrict) {
        bool entete = false;
        while (!entete && lecteur.suivante(ligne))
            entete = EstEnteteBanque(ligne);
        if (!entete)
            return Resultat({MessageEntete(), 0});
    }

    Transaction transaction(tables.db());
    LectureQIF lecture(tables, parametres);
    bool corps = false;
    // Inside a section that holds no bank records, waiting for one that does.
    bool horsReleve = false;
    try {
        while (lecteur.suivante(ligne)) {
            const QString rognee = Rogne(ligne);
            if (rognee.isEmpty())
                continue;
            corps = true;
            const Section section = SectionOuverte(rognee);
            if (section == Section::Releve) {
                horsReleve = false;
                continue;
            }
            if (section == Section::Autre) {
                // Another account or a list ends the statement; before any record it is skipped, so
                // that an empty bank section or an account block does not hide the records after it.
                if (lecture.nombre() > 0)
                    break;
                lecture.abandonneEnregistrement();
                horsReleve = true;
                continue;
            }
            if (horsReleve)
                continue;
            if (const std::optional<Echec> echec = lecture.traite(rognee, lecteur.numero()))
                return Resultat(*echec);
            if (lecture.vientDePoster() && progression)
                progression(lecteur.position(), taille);
        }
        if (parametres.controleStrict && !corps)
            return Resultat({MessageEntete(), 0});
        lecture.abandonneEnregistrement();
        transaction.commit();
    } catch (const DbError& erreur) {
        const qint64 numero = lecteur.numero();
        return Resultat({MessageEnregistrement(lecture.nombre() + 1, numero, erreur.message()), numero});
    }
    if (progression)
        progression(lecteur.position(), taille);

    ResultatImportQIF resultat;
    resultat.reussi = true;
    resultat.nombreLignes = lecture.nombre();
    return resultat;
}

} // namespace

QStringList FormatsDateQIF() {
    return {QStringLiteral("DD-MM-YY"),   QStringLiteral("DD-MM-YYYY"), QStringLiteral("DD/MM/YY"),
            QStringLiteral("DD/MM/YYYY"), QStringLiteral("YYYYMMDD"),   QStringLiteral("YYMMDD"),
            QStringLiteral("MM-DD-YY"),   QStringLiteral("MM-DD-YYYY"), QStringLiteral("MM/DD/YY"),
            QStringLiteral("MM/DD/YYYY"), QStringLiteral("DD/MM'YYYY"), QStringLiteral("DD/MM'YY")};
}

QDate LitDateQIF(const QString& texte, const QString& format, const QDate& aujourdhui) {
    const QString motif = format.toUpper();
    // The three parts in the pattern's order, with their widths for a date written without separators.
    struct Partie {
        QChar lettre;
        qsizetype position;
        qsizetype largeur;
        int valeur = 0;
        qsizetype chiffres = 0;
    };
    std::array<Partie, 3> parties = {{{u'D', motif.indexOf(u'D'), motif.count(u'D')},
                                      {u'M', motif.indexOf(u'M'), motif.count(u'M')},
                                      {u'Y', motif.indexOf(u'Y'), motif.count(u'Y')}}};
    for (const Partie& partie : parties) {
        if (partie.position < 0)
            return {};
    }
    std::sort(parties.begin(), parties.end(),
              [](const Partie& a, const Partie& b) { return a.position < b.position; });

    // Digit groups, separated by blanks around at most one of / - . (apostrophes count as slashes).
    const QString date = Rogne(texte);
    std::vector<QStringView> groupes;
    qsizetype i = 0;
    const qsizetype n = date.size();
    while (i < n) {
        const qsizetype debut = i;
        while (i < n && date[i] >= u'0' && date[i] <= u'9')
            ++i;
        if (i == debut || groupes.size() == 3)
            return {};
        groupes.push_back(QStringView(date).sliced(debut, i - debut));
        if (i == n)
            break;
        int separateurs = 0;
        for (; i < n && !(date[i] >= u'0' && date[i] <= u'9'); ++i) {
            const QChar c = date[i];
            if (c == u'/' || c == u'\'' || c == u'-' || c == u'.')
                ++separateurs;
            else if (c.unicode() > 0x20)
                return {};
        }
        if (separateurs > 1 || i == n)
            return {};
    }

    if (groupes.size() == 1) {
        const QStringView chiffres = groupes.front();
        qsizetype largeurs = 0;
        for (const Partie& partie : parties)
            largeurs += partie.largeur;
        Partie& annee =
            *std::find_if(parties.begin(), parties.end(), [](const Partie& p) { return p.lettre == u'Y'; });
        if (chiffres.size() != largeurs) {
            if (annee.largeur == 4 && chiffres.size() == largeurs - 2)
                annee.largeur = 2;
            else if (annee.largeur == 2 && chiffres.size() == largeurs + 2)
                annee.largeur = 4;
            else
                return {};
        }
        groupes.clear();
        qsizetype debut = 0;
        for (const Partie& partie : parties) {
            groupes.push_back(chiffres.sliced(debut, partie.largeur));
            debut += partie.largeur;
        }
    }
    if (groupes.size() != 3)
        return {};

    int jour = 0;
    int mois = 0;
    int annee = 0;
    for (std::size_t k = 0; k < 3; ++k) {
        const QStringView groupe = groupes[k];
        const QChar lettre = parties[k].lettre;
        const bool anneeOk = groupe.size() <= 2 || groupe.size() == 4;
        if (groupe.isEmpty() || (lettre == u'Y' ? !anneeOk : groupe.size() > 2))
            return {};
        const int valeur = groupe.toInt();
        if (lettre == u'D')
            jour = valeur;
        else if (lettre == u'M')
            mois = valeur;
        else if (groupe.size() <= 2) {
            if (!aujourdhui.isValid())
                return {};
            const int base = aujourdhui.year() - 80;
            annee = base + ((valeur - base) % 100 + 100) % 100;
        } else {
            if (valeur < 1900)
                return {};
            annee = valeur;
        }
    }
    const QDate resultat(annee, mois, jour);
    return resultat.isValid() ? resultat : QDate();
}

std::optional<double> LitMontantQIF(const QString& texte, QChar decimal, QChar milliers) {
    if (milliers.isNull())
        milliers = u' ';
    QString nombre = NormaliseNombre(texte, decimal, milliers);
    if (nombre.isEmpty())
        return std::nullopt;
    if (decimal != u'.')
        nombre.replace(decimal, u'.');
    bool ok = false;
    const double valeur = nombre.toDouble(&ok);
    if (!ok || !std::isfinite(valeur))
        return std::nullopt;
    return valeur;
}

ResultatImportQIF LitFichierQIF(TablesImport& tables, QIODevice& source,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression) {
    const QChar milliers =
        parametres.separateurMilliers.isNull() ? QChar(u' ') : parametres.separateurMilliers;
    ResultatImportQIF resultat;
    if (parametres.separateurDecimal == milliers) {
        resultat = Resultat({MessageSeparateurs(), 0});
    } else if (Rogne(parametres.formatDate).isEmpty()) {
        resultat = Resultat({MessageFormatDate(), 0});
    } else {
        tables.Vide();
        const bool ouvertIci = !source.isOpen();
        if ((ouvertIci && !source.open(QIODevice::ReadOnly)) || !source.isReadable()) {
            resultat = Resultat({MessageOuverture(NomSource(source)), 0});
        } else {
            resultat = LitSource(tables, source, parametres, progression);
            if (ouvertIci)
                source.close();
        }
    }
    if (!resultat.reussi)
        tables.Supprime();
    return resultat;
}

ResultatImportQIF LitFichierQIF(TablesImport& tables, const QString& chemin,
                                const ParametresImportQIF& parametres,
                                const ProgressionImportQIF& progression) {
    QFile fichier(chemin);
    return LitFichierQIF(tables, fichier, parametres, progression);
}

ResultatImportQIF LitFichierQIF(TdmDossier& dossier, TablesImport& tables, const QString& chemin,
                                ParametresImportQIF parametres, const ProgressionImportQIF& progression) {
    parametres.aujourdhui = dossier.horloge().aujourdhui();
    return LitFichierQIF(tables, chemin, parametres, progression);
}
