#pragma once
// Process-wide values: the database choice and the settings row loaded at sign-in.
#include <QString>

struct Settings {
    // 1 = database file (Jet dialect), 2 = database server (server dialect).
    int DatabaseKind = 0;
    QString DatabaseFile;
    QString DatabaseCatalog;
    QString DatabasePassword;
    QString ConnectionString;

    int CashSeting = 0;
    int JifenSeting = 0;
    int JifenModiYesOrNo = 0;
    int JinEModiYesOrNo = 0;
    int PrintYesOrNo = 0;
    int PrintBig = 0;
    QString Biaoti;
    QString piaowei1;
    QString piaowei2;
    QString piaowei3;
    QString piaowei4;
    QString piaowei5;
    QString SaoMaYes;
    int FEnabledCard = 0;
    int FFloatNum = 0;
};

// The one instance for the process; a new screen registry starts it afresh.
Settings &settings();
void resetSettings();

// The database kind the login window chooses when it is shown: always 1 in the program. Tests
// of the server dialect choose 2 here; this is a test seam, not a setting of the user's.
int startDatabaseKind();
void setStartDatabaseKind(int kind);
