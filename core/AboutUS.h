#pragma once
#include "platform/ui/Form.h"

#include <memory>

namespace Ui {
class TAboutUS;
}

// The about box: the program's title and the maker's contact lines.
class TAboutUS : public ui::Form {
    Q_OBJECT
public:
    explicit TAboutUS(QWidget *parent = nullptr);
    ~TAboutUS() override;

    void FormShow();

    std::unique_ptr<Ui::TAboutUS> ui;
};
