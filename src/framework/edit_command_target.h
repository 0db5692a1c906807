#pragma once

namespace framework {

// A control that answers the standard edit menu commands itself. The window hands the commands of its Edit
// menu to the focused control that implements this interface.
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
