#include "ui/utils/widgets/failure_texts.h"

#include "gen_l10n/app_localizations.h"

namespace lumeno {

FailureText wiInfoFailureText(WiInfoFailure failure)
{
    const QString title = pickText(QStringLiteral("خطا"), QStringLiteral("Error"));
    switch (failure) {
    case WiInfoFailure::None:
        break;
    case WiInfoFailure::CreateRefused:
        return {title, pickText(QStringLiteral("ویجت ساخته نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The widget could not be created. Please try again."))};
    case WiInfoFailure::SaveRefused:
        return {title, pickText(QStringLiteral("تغییرات ویجت ذخیره نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The changes of the widget could not be saved. Please try again."))};
    case WiInfoFailure::LogoRefused:
        return {title, pickText(QStringLiteral("لوگو آپلود نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The logo could not be uploaded. Please try again."))};
    case WiInfoFailure::LogoRemovalRefused:
        return {title, pickText(QStringLiteral("لوگو حذف نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The logo could not be removed. Please try again."))};
    case WiInfoFailure::LandingRefused:
        return {title, pickText(QStringLiteral("لوگوی صفحه فرود آپلود نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The landing page logo could not be uploaded. Please try again."))};
    case WiInfoFailure::PictureSaveRefused:
        return {title, pickText(QStringLiteral("تصویر آپلود شد اما ویجت ذخیره نشد. لطفا دوباره تلاش کنید."),
                                QStringLiteral("The picture was uploaded but the widget could not be saved. "
                                               "Please try again."))};
    case WiInfoFailure::Connection:
        return {title, pickText(QStringLiteral("ارتباط با سرور برقرار نشد. لطفا اتصال خود را بررسی کنید و دوباره "
                                               "تلاش کنید."),
                                QStringLiteral("The server could not be reached. Please check your connection and "
                                               "try again."))};
    }
    return {title, QString()};
}

}  // namespace lumeno
