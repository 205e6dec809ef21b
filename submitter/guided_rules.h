#pragma once

#include <QString>

// Small rules of the guided-submission page: addresses, date texts and the
// Submission Assistant's check of what was typed.
class GuidedRules {
public:
    // True when the address begins with a scheme ("mailto:", "javascript:",
    // "https://"); a host followed by a port ("localhost:8080") has none.
    static bool HasScheme(const QString& address);
    // The address with "http://" in front when it has no scheme of its own.
    static QString WithWebScheme(const QString& address);
    // True for an http or https address with a host: the only addresses the
    // guided page hands to the browser.
    static bool IsWebAddress(const QString& address);

    // A date as the guided page shows it: the locale's general date, empty for 0.
    static QString GeneralDateText(double date);
    // The text of the "Last Submitted:" column: the general date, empty for 0
    // or for a text that begins with "12:00" (a time without a day).
    static QString LastSubmittedCell(double date);
    static QString LastSubmittedCell(const QString& dateText);
    // The date of a box's text (the locale's forms or the stored form); 0 and
    // *ok false when the text is no date.
    static double ReadDate(const QString& text, bool* ok = nullptr);

    // The Submission Assistant's OK: trims the name and the submission URL,
    // refuses an empty one or a name the engine list cannot hold (message and
    // title set, false), and puts "http://" before a submission or help URL
    // that has no scheme.
    static bool AcceptAssistantInput(QString& name, QString& submissionURL, QString& helpURL, QString* message,
                                     QString* title);
};
