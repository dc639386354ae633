#pragma once

#include <QComboBox>

#include <span>
#include <string_view>

#include "drill/elements.h"

namespace window {

// An editable drop-down list. Only a pick from the list (a click in the
// drop-down, the arrow keys, the wheel) is announced; text typed into the
// edit field never picks anything, even when it spells an item.
class ComboBox final : public QComboBox, public drill::ComboBoxElement {
    Q_OBJECT
public:
    explicit ComboBox(QWidget* parent);

    // Fills the list; nothing is picked and the edit field stays empty.
    void SetItems(std::span<const std::string_view> items);

    void SetEnabled(bool enabled) override;
    void SetText(const std::string& text) override;
    // The last picked position while the edit field still shows that item;
    // -1 before any pick, after SetText and once the field is typed over.
    int ListIndex() const override;

signals:
    void picked();

private:
    bool finishingEdit_ = false;
    int pickedIndex_ = -1;
};

}  // namespace window
