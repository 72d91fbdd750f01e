#pragma once
#include "lookups/ProductSearchStatement.h"

#include <functional>

// The seam where a product search takes its attribute ranges from the product
// attribute frame. A search fills in nothing itself: until the frame is
// embedded and sets these, there are no attribute rows and no condition.
struct TProdAttrFilter {
    // Reopens the attribute groups of a product type ("P", "S", "M", ...).
    std::function<void(const QString& productType)> OpenGroups;
    std::function<void()> CloseGroups;
    std::function<void(bool enabled)> SetEnabled;
    // One condition per filled range row, on the product row P, values bound.
    std::function<QList<TSqlCondition>()> Conditions;

    void Open(const QString& productType) const
    {
        if (OpenGroups)
            OpenGroups(productType);
    }
    void Close() const
    {
        if (CloseGroups)
            CloseGroups();
    }
    void Enable(bool on) const
    {
        if (SetEnabled)
            SetEnabled(on);
    }
    QList<TSqlCondition> Current() const { return Conditions ? Conditions() : QList<TSqlCondition>(); }
};
