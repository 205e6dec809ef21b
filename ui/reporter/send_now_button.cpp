/*
 * Adds the send button to the mission window and hands its clicks to one MissionSendNow, which is
 * made on the first click and kept, so SentNow can still answer once a send has ended.
 */
#include "ui/reporter/send_now_button.h"

#include "reporter/mission_send_now.h"
#include "ui/reporter/mission_form.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>

SendNowButton::SendNowButton(MissionForm& form) : QObject(&form), m_form(form)
{
    m_button = new QPushButton(MissionSendNow::IdleCaption());
    m_button->setObjectName(QStringLiteral("cmdSendEmailNow"));
    auto* frame = qobject_cast<QGroupBox*>(form.Control(QStringLiteral("fraEmailReports")));
    auto* grid = frame ? qobject_cast<QGridLayout*>(frame->layout()) : nullptr;
    // rowCount() is taken before the insertion, so the button gets a new row below the others.
    // Either branch gives it a parent that deletes it.
    if (grid)
        grid->addWidget(m_button, grid->rowCount(), 2, Qt::AlignRight);
    else
        m_button->setParent(&form);
    connect(m_button, &QPushButton::clicked, this, &SendNowButton::cmdSendEmailNow_Click);
}

// Defined here because the unique_ptr needs the complete MissionSendNow type to delete it.
SendNowButton::~SendNowButton() = default;

void SendNowButton::cmdSendEmailNow_Click()
{
    // A click while sending reaches the same send, which it cancels.
    if (!m_sendNow) {
        m_sendNow = std::make_unique<MissionSendNow>(m_form.Model(), *m_form.Delivery(), [this] { m_form.cmdCustomizeEmail_Click(); });
        m_sendNow->SetCaptionChanged([this](const QString& caption) { m_button->setText(caption); });
    }
    m_sendNow->cmdSendEmailNow_Click();
    // A press during the send only cancelled it; the send itself ends later.
    if (!m_sendNow->SendingNow())
        emit SendNowEnded();
}

bool SendNowButton::SendingNow() const
{
    return m_sendNow && m_sendNow->SendingNow();
}

bool SendNowButton::SentNow() const
{
    return m_sendNow && m_sendNow->SentNow();
}

void SendNowButton::StopSending()
{
    // Without this test a stop while idle would start a send, since the same handler does both.
    if (SendingNow())
        m_sendNow->cmdSendEmailNow_Click();
}

#include "moc_send_now_button.cpp"
