#pragma once

#include <QString>

// One row of the layout table ZevFormEnv: one grid column of the grid named by SubCode. The
// members are the table's columns, in the order of the seeding's insert; integers and
// booleans as the client binds them.
struct LayoutRow {
    QString UserNO;
    QString SubCode;
    qint64 ZevFCode = 0;
    QString ZevFieldName;
    QString ZevCaption;
    qint64 ZevPosition = 0;
    qint64 ZevFormWidth = 0;
    bool ZevPrimary = false;
    qint64 ZevPrtWidth = 0;
    QString ZevReadOnly;
    qint64 ZevPsIndex = 0;
    QString ZevFormAlign;
    QString ZevPrtAlign;
    QString ZevGridVisible;
    QString ZEVPRTVISIBLE;
    QString ZEVUSE;
    QString ZevDataType;
    QString ZevEditStyle;
    QString ZevDefaults;
    QString ZevBaseTable;
    QString ZEVBASEJOIN;
    qint64 ZevJoinPS = 0;
    bool ZevIFSelect = false;
    QString ZevIFCompo;
    QString ZevFormCompo;
    bool ZevFormReadOnly = false;
    qint64 ZevFWidth = 0;
    bool ZevFButton = false;
    QString ZevFBCaption;
    qint64 ZevFBWidth = 0;
    QString ZevFBigo;
    QString ZevFCTABLE;
    QString ZevFCFIELD;
    qint64 ZEVFPWIDTH = 0;
    qint64 ZEVFIMAGEWIDTH = 0;
    qint64 ZEVFIMAGEHEIGHT = 0;
    qint64 ZEVFDAN = 0;
    QString ZEVFPCOLOR;
    QString ZEVFPCOLORMIRROR;
    QString ZEVFPCOLORMIRRORTO;
    QString ZEVFPCOLORTO;
    bool ZevFormVisible = false;
    bool ZevSelectIndex = false;
    bool ZEVSELECT_USE = false;
    QString ZEVFORMCOMPO_WHERE;
    QString ZEVGRIDSELECT;
    QString ZEVGRIDCOMBO;
    QString ZEVGRIDVALUE;
    // Number columns kept as text (the seeding binds "0"); a new row holds "0", as a server's
    // integer column takes no empty text.
    QString ZEVGROUPNUM = QStringLiteral("0");
    QString ZEVGROUPNAME;
    QString ZEVTABNUM = QStringLiteral("0");
    QString cxEditProperty;
    bool cxBandUse = false;
    QString ZEVIFVALUE;
    bool ZEVIFCHECK = false;
    QString ZEVTITLEALIGN;
    bool ZEVGRIDFIXED = false;
    bool ZEVPRTLINE = false;
    bool ZEVNOTUPDATE = false;
    qint64 ZEVVIEWINDEX = 0;
    bool ZEVEDITVIEW = false;
    bool ZEVEDITREADONLY = false;
    qint64 ZevSale_Class = 0;

    bool operator==(const LayoutRow&) const = default;
};
