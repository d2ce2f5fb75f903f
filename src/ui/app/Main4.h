#pragma once

#include "app/Horloge.h"
#include "store/Dossier.h"

#include <QMainWindow>

// The main window: owns the open dossier for as long as the program runs.
class TfMain4 final : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMain4(QWidget* parent = nullptr);
    ~TfMain4() override;

    // Opens the dossier named on the command line; a refusal is shown and leaves none open.
    bool ouvreAuDemarrage(const QString& chemin);
    TdmDossier& dossier() { return m_dossier; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void actualiseTitre();

    HorlogeSysteme m_horloge;
    TdmDossier m_dossier;
};
