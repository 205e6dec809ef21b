/*
 * Lets the user choose the kind of connection and the proxy, and keeps both in the stored
 * connection settings. The constructor builds the widgets and then calls LoadSettings to fill
 * them. Nothing is written until cmdOK_Click, which stores the connection choice, hands the proxy
 * fields to ProxySettings and closes the dialog. Cancel closes it without storing, so edits live
 * only in the widgets until OK.
 */
#include "ui/connection/connection_type_form.h"

#include "net/connection/proxy_settings.h"
#include "platform/common_procs.h"
#include "platform/trace_log.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

ConnectionTypeForm::ConnectionTypeForm(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("ConnectionTypeForm"));
    setWindowTitle(QStringLiteral("Internet Connection Options"));

    auto* connection = new QGroupBox(QStringLiteral("Connection"), this);
    // The three radio buttons share one parent, which makes Qt treat them as one exclusive group:
    // checking one clears the others.
    optDedicated = new QRadioButton(QStringLiteral("&Permanent connection (network, DSL, cable)"), connection);
    optOtherDialer = new QRadioButton(QStringLiteral("&Other dialer (connect before starting missions)"), connection);
    optDialUp = new QRadioButton(QStringLiteral("&Dial-up networking"), connection);
    // The choice stays visible with an explanation but cannot be picked, and LoadSettings never
    // checks it. That leaves two possible choices, so cmdOK_Click needs to look at only one
    // button.
    optDialUp->setEnabled(false);
    optDialUp->setToolTip(QStringLiteral("Dial-up networking is not available on this platform."));
    optDedicated->setObjectName(QStringLiteral("optDedicated"));
    optOtherDialer->setObjectName(QStringLiteral("optOtherDialer"));
    optDialUp->setObjectName(QStringLiteral("optDialUp"));
    auto* connectionLayout = new QVBoxLayout(connection);
    connectionLayout->addWidget(optDedicated);
    connectionLayout->addWidget(optOtherDialer);
    connectionLayout->addWidget(optDialUp);

    auto* proxy = new QGroupBox(QStringLiteral("Proxy server"), this);
    txtProxyServer = new QLineEdit(proxy);
    txtPort = new QLineEdit(proxy);
    cboProxyType = new QComboBox(proxy);
    // These texts double as values: LoadSettings selects an item by its text and cmdOK_Click
    // passes the current text to Save. A renamed item must still match what
    // ProxySettings::TypeText returns.
    cboProxyType->addItems({QStringLiteral("HTTP"), QStringLiteral("SOCKS4"), QStringLiteral("SOCKS5")});
    txtProxyUserName = new QLineEdit(proxy);
    txtProxyPassword = new QLineEdit(proxy);
    txtProxyPassword->setEchoMode(QLineEdit::Password);
    txtProxyServer->setObjectName(QStringLiteral("txtProxyServer"));
    txtPort->setObjectName(QStringLiteral("txtPort"));
    cboProxyType->setObjectName(QStringLiteral("cboProxyType"));
    txtProxyUserName->setObjectName(QStringLiteral("txtProxyUserName"));
    txtProxyPassword->setObjectName(QStringLiteral("txtProxyPassword"));
    auto* proxyLayout = new QFormLayout(proxy);
    // The "&" in a row label marks its access key, and addRow ties the label to the field, so the
    // key moves the focus there. The letters S, O, K, U and W differ from the P and D of the
    // connection group.
    proxyLayout->addRow(QStringLiteral("&Server:"), txtProxyServer);
    proxyLayout->addRow(QStringLiteral("P&ort:"), txtPort);
    proxyLayout->addRow(QStringLiteral("&Kind:"), cboProxyType);
    proxyLayout->addRow(QStringLiteral("&User name:"), txtProxyUserName);
    proxyLayout->addRow(QStringLiteral("Pass&word:"), txtProxyPassword);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter in one of the text fields triggers the default button and so stores the settings.
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(connection);
    layout->addWidget(proxy);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &ConnectionTypeForm::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &ConnectionTypeForm::cmdCancel_Click);
    // This must come last, because LoadSettings writes into widgets that have to exist by then.
    LoadSettings();
}

void ConnectionTypeForm::LoadSettings()
{
    // A missing setting reads as the permanent connection through the default given here. Any
    // stored value other than the one for the other dialer also selects the permanent connection,
    // so one button is checked in every case.
    const QString preference =
        CommonProcs::ReadConnectionSetting(QStringLiteral("ConnectionPreference"), QStringLiteral("DEDICATED"));
    if (preference == QLatin1String("AOL"))
        optOtherDialer->setChecked(true);
    else
        optDedicated->setChecked(true);
    txtProxyServer->setText(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyServer")));
    txtPort->setText(CommonProcs::ReadConnectionSetting(QStringLiteral("HTTPPort")));
    // The stored text is turned into a type and back, which gives the spelling the list uses.
    // setCurrentText on this read-only list changes nothing when no item matches, so the first
    // item, HTTP, would then stay selected.
    cboProxyType->setCurrentText(
        ProxySettings::TypeText(ProxySettings::TypeFromText(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyType")))));
    txtProxyUserName->setText(CommonProcs::ReadConnectionSetting(QStringLiteral("ProxyUserName")));
    // The password comes from ProxySettings and not from ReadConnectionSetting like the other
    // fields; Save takes it back together with them.
    txtProxyPassword->setText(ProxySettings::Password());
}

void ConnectionTypeForm::cmdOK_Click()
{
    TraceScope trace(QStringLiteral("ConnectionTypeForm"), QStringLiteral("Sub cmdOK_Click"));
    const bool otherDialer = optOtherDialer->isChecked();
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference"),
                                        otherDialer ? QStringLiteral("AOL") : QStringLiteral("DEDICATED"));
    // The second key is rewritten on every OK. Choosing the permanent connection empties it, so no
    // earlier choice of the other dialer is left behind in it.
    CommonProcs::WriteConnectionSetting(QStringLiteral("ConnectionPreference2"),
                                        otherDialer ? QStringLiteral("AOL") : QString());
    // Saving comes before accept, so code that waits for the dialog's result finds the new
    // settings already handed over.
    ProxySettings::Save(txtProxyServer->text(), txtPort->text(), cboProxyType->currentText(),
                        txtProxyUserName->text(), txtProxyPassword->text());
    accept();
}

void ConnectionTypeForm::cmdCancel_Click()
{
    // Nothing has to be undone here, since the stored settings have not been touched.
    reject();
}

#include "moc_connection_type_form.cpp"
