#pragma once
// The installation's first-client-contact window: the details window's
// layout for entering the first client right after an installation or while
// the details file is still empty. It reads nothing, only appends, and is
// left by Close, F3 or a successful New.

#include <filesystem>

#include "app/clients/ClientDetailsWindow.h"

namespace vantor::app {

class FirstClientContactWindow : public ClientDetailsBase {
    Q_OBJECT
public:
    explicit FirstClientContactWindow(std::filesystem::path workingFolder,
                                      QWidget* parent = nullptr);

    // Shows the window so that it blocks every other window until it is left.
    void showBlocking();

    void onActivated() override;

private:
    void newClientDetails() override;
};

}  // namespace vantor::app
