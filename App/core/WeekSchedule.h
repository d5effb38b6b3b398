#pragma once

#include <QString>

#include <cstdint>

// When something is armed during a week: one byte per quarter-hour from Monday 00:00 to
// Sunday 24:00. Stored as a 672-byte BLOB by event plans and alarm subscriptions, so the
// layout is fixed.
struct WeekSchedule
{
    static constexpr int kQuartersPerDay = 96;
    static constexpr int kBytes = 7 * kQuartersPerDay;
    // The value that marks a quarter-hour as armed; every other value means not armed.
    static constexpr unsigned char kArmed = 175;

    unsigned char quarters[kBytes];

    // Every quarter-hour armed.
    static WeekSchedule allArmed();
    // Every quarter-hour not armed.
    static WeekSchedule allDisarmed();

    // Whether the schedule is armed at an alarm's time text "yyyy-MM-dd hh:mm:ss".
    // The weekday is the alarm's own date: an alarm reported just before midnight but
    // tested after it still counts on its own day. A date that cannot be read falls back
    // to today's date; a time that cannot be read counts as 00:00:00.
    bool isArmedAt(const QString& alarmTime) const;
    // The byte that decides for an alarm time text (0 to 671), by the same rules.
    static int quarterIndex(const QString& alarmTime);
    bool isArmed(int quarterIndex) const;
};

static_assert(sizeof(WeekSchedule) == 672, "the schedule is stored byte for byte");
