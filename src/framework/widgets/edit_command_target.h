#pragma once

namespace framework {

// A control that answers the edit commands EditCopy, EditPaste, EditSelectAll, EditCut and EditClear.
// The window routes each command to the target that holds the keyboard focus.
class EditCommandTarget {
  public:
    virtual ~EditCommandTarget() = default;

    virtual void EditCopy() = 0;
    virtual void EditPaste() = 0;
    virtual void EditSelectAll() = 0;
    virtual void EditCut() = 0;
    virtual void EditClear() = 0;
};

} // namespace framework
