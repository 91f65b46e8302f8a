/*
 * Caption strings shared by several screens; WelcomeText is built from MakerTelephone, so
 * MakerTelephone must stay defined above it, which makes it initialized first, and the about box
 * shows it too.
 */
#pragma once
// Caption texts read by several screens.
#include <QString>

inline const QString ApplicationTitle = QStringLiteral("墨泉舟会员管理系统");
inline const QString AppTitle = QStringLiteral("墨泉舟服装会员管理系统");
inline const QString MakerTelephone = QStringLiteral("联系电话：0571-88886666  13900001111");
inline const QString WelcomeText = QStringLiteral("欢迎使用墨泉舟系列软件    ") + MakerTelephone;
inline const QString ShowPublishButton = QStringLiteral("0");
inline const QString CaptionLikeColor = QStringLiteral("爱好颜色");
inline const QString CaptionSize = QStringLiteral("码号");
inline const QString CaptionYaowei = QStringLiteral("腰围");
