#pragma once

#include "app/Verdict.h"
#include "base/AncModale.h"
#include "base/Repondeur.h"
#include "exchange/AncExportCpte.h"

#include <memory>

class QComboBox;
class QFormLayout;
class QLineEdit;
class QPushButton;
class TdmDossier;
class TGroupePeriode;

// The base of the two account export dialogs: the account, the period with its two date boxes,
// the file, the decimal separator and the date pattern, the checks of "OK" in their order, and the
// export through the core's writer, which replaces the file only once it is completely written.
// While it runs a progress window keeps the window repainting; its "Annuler" stops the export and
// leaves the file as it was. "OK" leaves the dialog open for another export; "Annuler" closes it.
class TfAncExportCpte : public TfAncModale {
    Q_OBJECT
public:
    // The account box starts on codeCompte when it names an account, else empty.
    TfAncExportCpte(TdmDossier& dossier, int codeCompte, QWidget* parent);

    int codeCompte() const { return m_codeCompte; }
    // "OK": checks, then writes the file and tells where. True when the file was written; false
    // when refused or cancelled.
    bool Exporte();

protected:
    // The help page of "Aide", the file dialog of "Parcourir...", the format's own checks and
    // the writer of the format.
    virtual QString pageAide() const = 0;
    virtual DemandeFichier demandeFichier() const = 0;
    virtual Verdict<ChampExport> controleFormat() { return Verdict<ChampExport>::accord(); }
    virtual std::unique_ptr<AncExportCpte> creeExport() = 0;
    // The widget a refusal of the format puts the focus on.
    virtual QWidget* champFormat(ChampExport) { return nullptr; }

    // The rows of the group "Fichier export", where a format adds its own.
    QFormLayout* m_lignesFichier = nullptr;

private:
    void actualiseCompte();
    void parcourir();
    ParametresExport parametres() const;
    QWidget* champ(ChampExport champ);

    TdmDossier& m_dossier;
    int m_codeCompte = -1;
    QString m_fichierConfirme; // the file whose replacement the file dialog already agreed to
    QComboBox* m_cbCompte;
    TGroupePeriode* m_periode;
    QLineEdit* m_eNomFichier;
    QPushButton* m_bParcourir;
    QComboBox* m_cbSeparateurDecimal;
    QComboBox* m_cbFormatDate;
};
