#pragma once
// What the main window reads from the access gate for the rest of the run:
// the code box (the StampName is its first 10 characters, taken at every
// activation) and the case title label (the caption and minimise text).

#include <QString>

namespace vantor::app {

class GateState {
public:
    virtual ~GateState() = default;
    virtual QString authorisationCode() const = 0;
    virtual QString caseTitleText() const = 0;
};

}  // namespace vantor::app
