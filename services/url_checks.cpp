/*
 * Judges addresses by their form alone, without any network access. ValidateURL merely counts the
 * parts between dots and tells the user when there are too few, while IsQualifiedURL silently
 * looks up the last label of the host in a list of domains. Both answer false after logging a
 * standard exception, so a caller cannot tell a failed check from a rejected address. The domain
 * list is read from the configuration at each call, so nothing is cached here.
 */
#include "services/url_checks.h"

#include "services/global_stores.h"
#include "core/run_state.h"
#include "platform/common_procs.h"
#include "platform/config_store.h"
#include "platform/trace_log.h"
#include "core/common_module.h"
#include "platform/prompt.h"

#include <QStringList>

namespace {

const QString Module = QStringLiteral("GlobalModule");

// The built-in top-level domains, in the order the product has always listed them.
const char DefaultExtensions[] =
    "com,net,org,gov,edu,mil,biz,info,coop,name,museum,pro,aero,int,ac,ad,ae,af,ag,ai,al,am,an,ao,aq,"
    "ar,as,at,au,aw,az,ba,bb,bd,be,bf,bg,bh,bi,bj,bm,bn,bo,br,bs,bt,bv,bw,by,bz,ca,cc,cd,cf,cg,ch,ci,"
    "ck,cl,cm,cn,co,cr,cu,cv,cx,cy,cz,de,dj,dk,dm,do,dz,ec,ee,eg,eh,er,es,et,fi,fj,fk,fm,fo,fr,ga,gd,"
    "ge,gf,gg,gh,gi,gl,gm,gn,gp,gq,gr,gs,gt,gu,gw,gy,hk,hm,hn,hr,ht,hu,id,ie,il,im,in,io,iq,ir,is,it,"
    "je,jm,jo,jp,ke,kg,kh,ki,km,kn,kp,kr,kw,ky,kz,la,lb,lc,li,lk,lr,ls,lt,lu,lv,ly,ma,mc,md,mg,mh,mk,"
    "ml,mm,mn,mo,mp,mq,mr,ms,mt,mu,mv,mw,mx,my,mz,na,nc,ne,nf,ng,ni,nl,no,np,nr,nu,nz,om,pa,pe,pf,pg,"
    "ph,pk,pl,pm,pn,pr,ps,pt,pw,py,qa,re,ro,ru,rw,sa,sb,sc,sd,se,sg,sh,si,sj,sk,sl,sm,sn,so,sr,st,sv,"
    "sy,sz,tc,td,tf,tg,th,tj,tk,tm,tn,to,tp,tr,tt,tv,tw,tz,ua,ug,uk,um,us,uy,uz,va,vc,ve,vg,vi,vn,vu,"
    "wf,ws,ye,yt,yu,za,zm,zw,arpa"
    ;

// The text after a leading "http://" or "https://" (letter case ignored).
QString WithoutScheme(const QString& url)
{
    // At most one scheme is taken off, and the rest keeps its letter case.
    for (const QString& scheme : {QStringLiteral("http://"), QStringLiteral("https://")}) {
        if (url.startsWith(scheme, Qt::CaseInsensitive))
            return url.mid(scheme.size());
    }
    return url;
}

} // namespace

namespace GlobalModule {

QString AddHttpPrefix(const QString& URL)
{
    if (URL.startsWith(QLatin1String("HTTP://"), Qt::CaseInsensitive) ||
        URL.startsWith(QLatin1String("HTTPS://"), Qt::CaseInsensitive))
        return URL;
    return QStringLiteral("http://") + URL;
}

bool ValidateURL(const QString& URL)
{
    TraceScope trace(Module, QStringLiteral("Function ValidateURL"), {{QStringLiteral("URL"), URL}});
    try {
        // Parts are counted over the whole text as given, with nothing cut off first.
        // SkipEmptyParts keeps leading, trailing and doubled dots from counting as parts.
        const qsizetype parts = URL.split(QLatin1Char('.'), Qt::SkipEmptyParts).size();
        if (parts >= 2)
            return true;
        // A message box would wait for an answer that nobody gives in an unattended run, so there
        // the result alone reports the failure.
        if (!UnattendedRun()) {
            const QString text = CommonModule::GetLocalizedString(
                12932, QStringLiteral("'%1' is an invalid domain. Domains must consist of at least two parts but "
                                      "generally three separated by periods (i.e., www.example.com). Please "
                                      "correct the domain name before continuing.  You should include a "
                                      "subdirectory if its needed to uniquely identify your web site."));
            // The address is filled in after the localised text is fetched, so a translation can
            // place %1 where its grammar needs it.
            Prompt::Message(CommonProcs::FillPlaceholders(text, {QStringLiteral("%1"), URL}), PromptButtons::Ok,
                            PromptIcon::Exclamation,
                            CommonModule::GetLocalizedString(4809, QStringLiteral("Invalid Domain")));
        }
        return false;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace GlobalModule

namespace modSerpcompass {

QString DefaultURLDomainExtensions()
{
    return QString::fromLatin1(DefaultExtensions);
}

bool IsQualifiedURL(const QString& URLtoVerify)
{
    TraceScope trace(QStringLiteral("modSerpcompass"), QStringLiteral("Function IsQualifiedURL"),
                     {{QStringLiteral("URLtoVerify"), URLtoVerify}});
    try {
        QString host = WithoutScheme(URLtoVerify);
        // FindAnyOf gives a 1-based position, with 0 for no hit. In "example.com/a" the slash is
        // at 12, and truncating to 11 leaves "example.com". The scheme has to be gone by now, or
        // its own slashes would be found first.
        const int hostEnd = CommonProcs::FindAnyOf(host, QStringLiteral("/?#"));
        if (hostEnd > 0)
            host.truncate(hostEnd - 1);
        const qsizetype lastDot = host.lastIndexOf(QLatin1Char('.'));
        if (lastDot < 0)
            return false;
        const QString label = host.mid(lastDot + 1);
        if (label.isEmpty())
            return false;

        QString list = GlobalModule::EngineConfig()
                           .Get(QStringLiteral("URLDomainExtensions"), QString())
                           .toString();
        if (list.isEmpty())
            list = DefaultURLDomainExtensions();
        for (const QString& item : list.split(QLatin1Char(','))) {
            // With "com,net,,org" the walk stops after net, so org is not recognised. Items are
            // compared as they stand, without trimming.
            if (item.isEmpty())
                break;
            if (CommonProcs::SameText(item, label))
                return true;
        }
        return false;
    } catch (const std::exception& error) {
        trace.Error(error);
        return false;
    }
}

} // namespace modSerpcompass
