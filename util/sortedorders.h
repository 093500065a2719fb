#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Row orders in ascending order, the members of one group of rename marks.
// Nearly every group holds one row: that one is kept in place, so that
// 100,000 groups take no allocation of their own, and going over them all
// (after a sort, a removal of many rows) touches no memory beyond them.
class TSortedOrders {
public:
    using TOrder = std::uint32_t;

    bool Empty() const { return Size_ == 0; }
    std::size_t Size() const { return Size_; }
    TOrder Front() const { return *Begin(); }
    const TOrder* Begin() const { return Size_ <= 1 ? &Single_ : Many_.data(); }
    const TOrder* End() const { return Begin() + Size_; }

    void Clear()
    {
        Size_ = 0;
        Many_.clear();
    }

    // Order is above every order held.
    void Append(TOrder Order)
    {
        if (Size_ == 1)
            Many_.push_back(Single_);
        if (Size_ == 0)
            Single_ = Order;
        else
            Many_.push_back(Order);
        ++Size_;
    }

    void Insert(TOrder Order)
    {
        if (Size_ == 0) {
            Append(Order);
            return;
        }
        if (Size_ == 1)
            Many_.push_back(Single_);
        Many_.insert(std::lower_bound(Many_.begin(), Many_.end(), Order), Order);
        ++Size_;
    }

    void Erase(TOrder Order)
    {
        const TOrder* Place = std::lower_bound(Begin(), End(), Order);
        if (Place == End() || *Place != Order)
            return;
        if (Size_ == 1) {
            Size_ = 0;
            return;
        }
        Many_.erase(Many_.begin() + (Place - Many_.data()));
        Settle(Size_ - 1);
    }

    // Takes the orders First to Last (ascending) out.
    void EraseAll(const TOrder* First, const TOrder* Last)
    {
        if (Size_ == 1) {
            if (std::binary_search(First, Last, Single_))
                Size_ = 0;
            return;
        }
        auto Out = Many_.begin();
        for (auto In = Many_.begin(); In != Many_.end(); ++In) {
            while (First != Last && *First < *In)
                ++First;
            if (First != Last && *First == *In)
                continue;
            *Out++ = *In;
        }
        Many_.erase(Out, Many_.end());
        Settle(Many_.size());
    }

private:
    // Back in place once one order is left; the room stays for the next.
    void Settle(std::size_t Left)
    {
        Size_ = static_cast<std::uint32_t>(Left);
        if (Size_ == 1) {
            Single_ = Many_.front();
            Many_.clear();
        }
    }

    std::uint32_t Size_ = 0;
    TOrder Single_ = 0;
    // Every order, when there are two or more.
    std::vector<TOrder> Many_;
};
