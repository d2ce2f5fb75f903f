#pragma once

#include "app/CadrePage.h"

// The tasks page: the list of tasks with their reminders.
class TfrmTaches final : public TCadrePage {
    Q_OBJECT
public:
    TfrmTaches(TdmDossier& dossier, QWidget* parent);

    void Rafraichit() override;
};
