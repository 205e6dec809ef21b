#include "ui/validate_controls.h"

#include "core/validate.h"
#include "core/validation_method_provider.h"
#include "platform/trace_log.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QWidget>

namespace {

const QString kModule = QStringLiteral("Validate");

class PlainTextBox : public Validate::EmailTextBox {
public:
    explicit PlainTextBox(QPlainTextEdit* box) : m_box(box) {}
    // The widget keeps its lines apart with LF; the field's text has CR LF.
    QString Text() const override
    {
        QString text = m_box->toPlainText();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    void SetText(const QString& text) override
    {
        QString plain = text;
        m_box->setPlainText(plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
    void Select(int start, int length) override
    {
        const QString text = Text();
        auto widgetPosition = [&text](int position) {
            return position - int(text.left(position).count(QStringLiteral("\r\n")));
        };
        QTextCursor cursor = m_box->textCursor();
        cursor.setPosition(widgetPosition(start));
        cursor.setPosition(widgetPosition(start + length), QTextCursor::KeepAnchor);
        m_box->setTextCursor(cursor);
    }
    void Focus() override { m_box->setFocus(); }

private:
    QPlainTextEdit* m_box;
};

class LineTextBox : public Validate::EmailTextBox {
public:
    explicit LineTextBox(QLineEdit* box) : m_box(box) {}
    QString Text() const override { return m_box->text(); }
    void SetText(const QString& text) override { m_box->setText(text); }
    void Select(int start, int length) override
    {
        if (length > 0)
            m_box->setSelection(start, length);
        else
            m_box->setCursorPosition(start);
    }
    void Focus() override { m_box->setFocus(); }

private:
    QLineEdit* m_box;
};

} // namespace

namespace Validate {

bool ValidateEmailAddresses(QPlainTextEdit* textBox, bool namesAllowed, bool silent, qint32 kind)
{
    if (textBox == nullptr)
        return false;
    PlainTextBox box(textBox);
    return ValidateEmailAddresses(box, namesAllowed, silent, kind);
}

bool ValidateEmailAddresses(QLineEdit* textBox, bool namesAllowed, bool silent, qint32 kind)
{
    if (textBox == nullptr)
        return false;
    LineTextBox box(textBox);
    return ValidateEmailAddresses(box, namesAllowed, silent, kind);
}

void ValidateKeys(qint16& KeyAscii, QWidget* form)
{
    TraceScope trace(kModule, QStringLiteral("Sub ValidateKeys"), {{QStringLiteral("KeyAscii"), KeyAscii}});
    try {
        if (form == nullptr)
            return;
        QWidget* control = form->focusWidget();
        if (control == nullptr)
            return;
        const auto* provider = dynamic_cast<const ValidationMethodProvider*>(form);
        const QString codes = provider ? provider->ValidationMethod(control) : QString();
        ValidateKeysWithCodes(KeyAscii, codes);
    } catch (const std::exception& error) {
        trace.ReportOrRethrow(error);
    }
}

void InstallApplicationBeep()
{
    SetDefaultBeep([] { QApplication::beep(); });
}

} // namespace Validate
