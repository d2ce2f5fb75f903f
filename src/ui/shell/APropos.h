#pragma once

#include "base/AncModale.h"

// The About box: the program's name, version and maker; "OK" closes it.
class TfAPropos final : public TfAncModale {
    Q_OBJECT
public:
    explicit TfAPropos(QWidget* parent = nullptr);
};
