#pragma once

#include <QString>
#include <stdexcept>

// The one exception type of the system: a numbered error with a description
// and the name of the routine or component that raised it.
class AppError : public std::runtime_error {
public:
    AppError(qint32 number, QString description, QString source = {})
        : std::runtime_error(description.toStdString()),
          m_number(number),
          m_description(std::move(description)),
          m_source(std::move(source))
    {
    }

    qint32 Number() const { return m_number; }
    const QString& Description() const { return m_description; }
    const QString& Source() const { return m_source; }

    // The program's own file failures (a file that cannot be opened, a copy
    // destination or data file in use) carry this number.
    static constexpr qint32 FileError = static_cast<qint32>(0x80040066u);

private:
    qint32 m_number;
    QString m_description;
    QString m_source;
};
