#pragma once
// The records that mirror the settings rows and the contact rows in memory.
#include "fixed_text.h"

#include <QDate>

#include <array>
#include <cstdint>

// General settings of this station: the row of tishidata, in column order.
struct SetupRec {
    FixedText<1> strC_S;
    FixedText<255> strServer;
    uint8_t intQipao = 0;
    uint8_t intQpInit = 0;
    uint8_t intQpTime = 0;
    FixedText<5> strQpTime;
    uint8_t intQpTx = 0;
    uint8_t intFudong = 0;
    uint8_t intFdInit = 0;
    uint8_t intFdTime = 0;
    FixedText<5> strFdTime;
    uint8_t intFdTx = 0;
    FixedText<5> strFdTxTime;
    uint8_t intMusic = 0;
    uint8_t intMcInit = 0;
    uint8_t intMcTime = 0;
    FixedText<5> strMcTime;
    FixedText<100> strMcFile;
    uint8_t intMcTx = 0;
    FixedText<100> strMcFile1;
    uint8_t intCj = 0;  // 春节
    uint8_t intYx = 0;  // 元宵节
    uint8_t intQm = 0;  // 清明节
    uint8_t intDw = 0;  // 端午节
    uint8_t intZq = 0;  // 中秋节
    uint8_t intCy = 0;  // 重阳节
    uint8_t intJs = 0;  // 教师节
    uint8_t intMq = 0;  // 母亲节
    uint8_t intFq = 0;  // 父亲节
    uint8_t intFl = 0;  // 妇女节
    uint8_t intEt = 0;  // 儿童节
    uint8_t intLd = 0;  // 劳动节
    uint8_t intGq = 0;  // 国庆节
    uint8_t intQx = 0;  // 七夕节
    uint8_t intQr = 0;  // 情人节
    uint8_t intSd = 0;  // 圣诞节
    uint8_t intNums = 0;
    FixedText<10> strInitType;
    uint8_t intManyue = 0;
    uint8_t intNowSkin = 0;
    uint8_t intAutoBkup = 0;
    FixedText<100> strAutoBkup;
    uint8_t intAutoBkupJs = 0;
    FixedText<100> strAutoBkupJs;
    uint8_t intAutoBkupRz = 0;
    FixedText<100> strAutoBkupRz;
    uint8_t intClient = 0;
    FixedText<128> strClient;  // the lock password's one-way hash, "" for none
    uint8_t intFindBirth = 0;
    uint8_t intStartBirth = 0;
};

// Shared SMS settings: the row of dxtishidata.
struct DxSetupRec {
    FixedText<1> DxUserFlag;
    FixedText<544> DxUser;
    FixedText<1024> DxUserCom;
    FixedText<64> DxUserSjErr;
    std::array<FixedText<1>, 26> DxTxFlags;
    std::array<FixedText<128>, 26> DxTxContent;
    std::array<int16_t, 22> DxTxTqDays{};
    uint8_t DxTxRetryNums = 0;
    FixedText<5> DxSendTime;
    FixedText<10> DxTail;
    int16_t intSjHourLim = 0;
    int16_t intSjDayLim = 0;
    int16_t intSjStackKeep = 0;
};

// One growth SMS.
struct CzDxRec {
    int32_t ID = 0;
    int32_t CzDxDay = 0;
    FixedText<148> CzDxContent;
};

// One contact of the cache.
struct BirthRec {
    int32_t Id = 0;
    FixedText<6> Flags;
    FixedText<16> About;
    FixedText<16> Nichen;
    FixedText<10> Type;
    FixedText<11> Tel;
    FixedText<20> gdTel;
    FixedText<50> Beizhu;
    FixedText<20> strSr;
    FixedText<20> strHr;
    int16_t intNums = 0;
    FixedText<2> Duanxin;
    FixedText<2> Sex;
    FixedText<6> Chenhu;
    FixedText<20> Class;
    FixedText<20> QQ_MSN;
    FixedText<60> Company;
    FixedText<80> Address;
    FixedText<12> No;
    FixedText<3> NoType;
    int32_t Jifen = 0;
    FixedText<12> jsNo;
    FixedText<1> DxSend;
    FixedText<1> DxSendHr;
    int16_t DxSendCz = 0;
    FixedText<1> DxSendMy;
    FixedText<1> DxSend100;
    FixedText<1> DxSendBs;
    std::array<FixedText<1>, 8> DxSendFj;
    std::array<FixedText<16>, 8> AboutFj;
    std::array<FixedText<14>, 8> strSrFj;
    FixedText<18> SfzNo;
    FixedText<255> strPic;
    FixedText<20> strHfr;
};

// A member card offered as an introducer.
struct CardCandRec {
    int16_t Flag = -1;  // -1 a candidate, 0 removed
    FixedText<16> About;
    FixedText<12> No;
    FixedText<12> jsNo;
};

// One occurrence of a note (the note-SMS list and today's note lists).
struct JsTxOccRec {
    int32_t Id = 0;
    QString strTitle;
    QDate OccDate;
    QString strTime;
    QString strOpt;
    QString strCaption, strSrId, strType, strNichen, strChenhu, strTel;
    QString strContent;
    QString strProcDate;
};
