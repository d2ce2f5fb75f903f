#pragma once

#include <QDialog>
#include <QDialogButtonBox>
#include <QList>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// Icons of a task dialog and of its footer.
enum class IconeTache { Aucune, Avertissement, Question, Erreur, Information };

// The program's message box: title, large instruction line, text, optional radio choices,
// optional details behind the toggles "Détails" / "Réduire" (shown at first), optional
// verification check box, the buttons, and an optional footer with its own icon.
// Widgets carry object names so tests can reach them: lInstruction, lTexte, lDetails,
// bDetails, rbChoix0.., cbVerification, lPied, lIconePied, bbBoutons.
class TaskDialog final : public QDialog {
    Q_OBJECT
public:
    explicit TaskDialog(QWidget* parent = nullptr);

    void setIcone(IconeTache icone);
    void setInstruction(const QString& instruction);
    void setTexte(const QString& texte);
    void setPied(IconeTache icone, const QString& texte);
    // Empty details hide the toggle and the text.
    void setDetails(const QString& details, bool deplies = true);
    void setBoutons(QDialogButtonBox::StandardButtons boutons,
                    QDialogButtonBox::StandardButton parDefaut = QDialogButtonBox::NoButton);
    void ajouteChoix(const QString& libelle);
    void setChoix(int index);
    void setVerification(const QString& libelle, bool cochee = false);

    IconeTache icone() const { return m_icone; }
    QString instruction() const;
    QString texte() const;
    QString pied() const;
    IconeTache iconePied() const { return m_iconePied; }
    QString details() const;
    bool detailsDeplies() const;
    QStringList choix() const;
    int choixSelectionne() const; // -1 without choices
    QString libelleVerification() const;
    bool verificationCochee() const;
    void setVerificationCochee(bool cochee);
    QDialogButtonBox::StandardButtons boutons() const;

    // Plays the icon's sound, shows the dialog modally and gives the button pressed; closing the
    // window counts as Cancel, else No, else OK.
    QDialogButtonBox::StandardButton executeTache();
    // Presses that button as a person would (tests and responders).
    void repond(QDialogButtonBox::StandardButton bouton);

private:
    void basculeDetails();
    void montreBascule(bool deplies);
    void boutonClique(QAbstractButton* bouton);

    IconeTache m_icone = IconeTache::Aucune;
    IconeTache m_iconePied = IconeTache::Aucune;
    QLabel* m_lIcone;
    QLabel* m_lInstruction;
    QLabel* m_lTexte;
    QWidget* m_zoneChoix;
    QVBoxLayout* m_layoutChoix;
    QButtonGroup* m_groupeChoix;
    QPushButton* m_bDetails;
    QLabel* m_lDetails;
    QCheckBox* m_cbVerification;
    QDialogButtonBox* m_bbBoutons;
    QWidget* m_zonePied;
    QLabel* m_lIconePied;
    QLabel* m_lPied;
};

// The standard icon drawn for a task-dialog icon, at that size.
QPixmap PixmapIconeTache(IconeTache icone, int taille);
