#pragma once

#include <QString>

// One row of a Submitter mission's submission list.
struct SubmitPageEntry {
    // Relative to the mission's domain, or a full URL with FullUrlFlag.
    QString Page;
    QString Engine;
    // FullUrlFlag, and NotApplicableMark OR-ed in (bits 15 to 31).
    qint32 Flags = 0;
    bool Selected = false;

    static constexpr qint32 FullUrlFlag = 1;
    static constexpr qint32 NotApplicableMark = static_cast<qint32>(0xFFFF8000u);

    bool operator==(const SubmitPageEntry&) const = default;
};
