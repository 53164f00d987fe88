// A pick list that runs OnDropDown before its list drops down: the editors' boxes fetch the
// schema's list there when it is not loaded yet (what arrives comes in through the list events).
// An error of the fetch is shown and the list still drops down. Main thread only.
#pragma once

#include <functional>
#include <stdexcept>

#include <QtWidgets/QComboBox>

#include "fMessage.h"

class TDropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> OnDropDown;
    void showPopup() override {
        if (OnDropDown) {
            try {
                OnDropDown();
            } catch (const std::exception& e) {
                TfrmMessage::Execute(e);
            }
        }
        QComboBox::showPopup();
    }
};
