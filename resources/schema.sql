-- The database of one station. Widths as CHECKs: an over-long value is refused.
CREATE TABLE schema_version (version INTEGER NOT NULL);
CREATE TABLE tishidata (
  Id INTEGER PRIMARY KEY,
  strC_S TEXT CHECK (length(strC_S) <= 1),
  strServer TEXT CHECK (length(strServer) <= 255),
  intQipao INTEGER CHECK (intQipao BETWEEN 0 AND 255),
  intQpInit INTEGER CHECK (intQpInit BETWEEN 0 AND 255),
  intQpTime INTEGER CHECK (intQpTime BETWEEN 0 AND 255),
  strQpTime TEXT CHECK (length(strQpTime) <= 5),
  intQpTx INTEGER CHECK (intQpTx BETWEEN 0 AND 255),
  intFudong INTEGER CHECK (intFudong BETWEEN 0 AND 255),
  intFdInit INTEGER CHECK (intFdInit BETWEEN 0 AND 255),
  intFdTime INTEGER CHECK (intFdTime BETWEEN 0 AND 255),
  strFdTime TEXT CHECK (length(strFdTime) <= 5),
  intFdTx INTEGER CHECK (intFdTx BETWEEN 0 AND 255),
  strFdTxTime TEXT CHECK (length(strFdTxTime) <= 5),
  intMusic INTEGER CHECK (intMusic BETWEEN 0 AND 255),
  intMcInit INTEGER CHECK (intMcInit BETWEEN 0 AND 255),
  intMcTime INTEGER CHECK (intMcTime BETWEEN 0 AND 255),
  strMcTime TEXT CHECK (length(strMcTime) <= 5),
  strMcFile TEXT CHECK (length(strMcFile) <= 100),
  intMcTx INTEGER CHECK (intMcTx BETWEEN 0 AND 255),
  strMcFile1 TEXT CHECK (length(strMcFile1) <= 100),
  intCj INTEGER CHECK (intCj BETWEEN 0 AND 255),
  intYx INTEGER CHECK (intYx BETWEEN 0 AND 255),
  intQm INTEGER CHECK (intQm BETWEEN 0 AND 255),
  intDw INTEGER CHECK (intDw BETWEEN 0 AND 255),
  intZq INTEGER CHECK (intZq BETWEEN 0 AND 255),
  intCy INTEGER CHECK (intCy BETWEEN 0 AND 255),
  intJs INTEGER CHECK (intJs BETWEEN 0 AND 255),
  intMq INTEGER CHECK (intMq BETWEEN 0 AND 255),
  intFq INTEGER CHECK (intFq BETWEEN 0 AND 255),
  intFl INTEGER CHECK (intFl BETWEEN 0 AND 255),
  intEt INTEGER CHECK (intEt BETWEEN 0 AND 255),
  intLd INTEGER CHECK (intLd BETWEEN 0 AND 255),
  intGq INTEGER CHECK (intGq BETWEEN 0 AND 255),
  intQx INTEGER CHECK (intQx BETWEEN 0 AND 255),
  intQr INTEGER CHECK (intQr BETWEEN 0 AND 255),
  intSd INTEGER CHECK (intSd BETWEEN 0 AND 255),
  intNums INTEGER CHECK (intNums BETWEEN 0 AND 255),
  strInitType TEXT CHECK (length(strInitType) <= 10),
  intManyue INTEGER CHECK (intManyue BETWEEN 0 AND 255),
  intNowSkin INTEGER CHECK (intNowSkin BETWEEN 0 AND 255),
  intAutoBkup INTEGER CHECK (intAutoBkup BETWEEN 0 AND 255),
  strAutoBkup TEXT CHECK (length(strAutoBkup) <= 100),
  intAutoBkupJs INTEGER CHECK (intAutoBkupJs BETWEEN 0 AND 255),
  strAutoBkupJs TEXT CHECK (length(strAutoBkupJs) <= 100),
  intAutoBkupRz INTEGER CHECK (intAutoBkupRz BETWEEN 0 AND 255),
  strAutoBkupRz TEXT CHECK (length(strAutoBkupRz) <= 100),
  intClient INTEGER CHECK (intClient BETWEEN 0 AND 255),
  strClient TEXT CHECK (length(strClient) <= 128),
  intFindBirth INTEGER CHECK (intFindBirth BETWEEN 0 AND 255),
  intStartBirth INTEGER CHECK (intStartBirth BETWEEN 0 AND 255)
);
CREATE TABLE dxtishidata (
  Id INTEGER PRIMARY KEY,
  DxUserFlag TEXT CHECK (length(DxUserFlag) <= 1),
  DxUser TEXT CHECK (length(DxUser) <= 544),
  DxUserCom TEXT CHECK (length(DxUserCom) <= 1024),
  DxUserSjErr TEXT CHECK (length(DxUserSjErr) <= 64),
  DxTxFlags0 TEXT CHECK (length(DxTxFlags0) <= 1),
  DxTxFlags1 TEXT CHECK (length(DxTxFlags1) <= 1),
  DxTxFlags2 TEXT CHECK (length(DxTxFlags2) <= 1),
  DxTxFlags3 TEXT CHECK (length(DxTxFlags3) <= 1),
  DxTxFlags4 TEXT CHECK (length(DxTxFlags4) <= 1),
  DxTxFlags5 TEXT CHECK (length(DxTxFlags5) <= 1),
  DxTxFlags6 TEXT CHECK (length(DxTxFlags6) <= 1),
  DxTxFlags7 TEXT CHECK (length(DxTxFlags7) <= 1),
  DxTxFlags8 TEXT CHECK (length(DxTxFlags8) <= 1),
  DxTxFlags9 TEXT CHECK (length(DxTxFlags9) <= 1),
  DxTxFlags10 TEXT CHECK (length(DxTxFlags10) <= 1),
  DxTxFlags11 TEXT CHECK (length(DxTxFlags11) <= 1),
  DxTxFlags12 TEXT CHECK (length(DxTxFlags12) <= 1),
  DxTxFlags13 TEXT CHECK (length(DxTxFlags13) <= 1),
  DxTxFlags14 TEXT CHECK (length(DxTxFlags14) <= 1),
  DxTxFlags15 TEXT CHECK (length(DxTxFlags15) <= 1),
  DxTxFlags16 TEXT CHECK (length(DxTxFlags16) <= 1),
  DxTxFlags17 TEXT CHECK (length(DxTxFlags17) <= 1),
  DxTxFlags18 TEXT CHECK (length(DxTxFlags18) <= 1),
  DxTxFlags19 TEXT CHECK (length(DxTxFlags19) <= 1),
  DxTxFlags20 TEXT CHECK (length(DxTxFlags20) <= 1),
  DxTxFlags21 TEXT CHECK (length(DxTxFlags21) <= 1),
  DxTxFlags22 TEXT CHECK (length(DxTxFlags22) <= 1),
  DxTxFlags23 TEXT CHECK (length(DxTxFlags23) <= 1),
  DxTxFlags24 TEXT CHECK (length(DxTxFlags24) <= 1),
  DxTxFlags25 TEXT CHECK (length(DxTxFlags25) <= 1),
  DxTxContent0 TEXT CHECK (length(DxTxContent0) <= 128),
  DxTxContent1 TEXT CHECK (length(DxTxContent1) <= 128),
  DxTxContent2 TEXT CHECK (length(DxTxContent2) <= 128),
  DxTxContent3 TEXT CHECK (length(DxTxContent3) <= 128),
  DxTxContent4 TEXT CHECK (length(DxTxContent4) <= 128),
  DxTxContent5 TEXT CHECK (length(DxTxContent5) <= 128),
  DxTxContent6 TEXT CHECK (length(DxTxContent6) <= 128),
  DxTxContent7 TEXT CHECK (length(DxTxContent7) <= 128),
  DxTxContent8 TEXT CHECK (length(DxTxContent8) <= 128),
  DxTxContent9 TEXT CHECK (length(DxTxContent9) <= 128),
  DxTxContent10 TEXT CHECK (length(DxTxContent10) <= 128),
  DxTxContent11 TEXT CHECK (length(DxTxContent11) <= 128),
  DxTxContent12 TEXT CHECK (length(DxTxContent12) <= 128),
  DxTxContent13 TEXT CHECK (length(DxTxContent13) <= 128),
  DxTxContent14 TEXT CHECK (length(DxTxContent14) <= 128),
  DxTxContent15 TEXT CHECK (length(DxTxContent15) <= 128),
  DxTxContent16 TEXT CHECK (length(DxTxContent16) <= 128),
  DxTxContent17 TEXT CHECK (length(DxTxContent17) <= 128),
  DxTxContent18 TEXT CHECK (length(DxTxContent18) <= 128),
  DxTxContent19 TEXT CHECK (length(DxTxContent19) <= 128),
  DxTxContent20 TEXT CHECK (length(DxTxContent20) <= 128),
  DxTxContent21 TEXT CHECK (length(DxTxContent21) <= 128),
  DxTxContent22 TEXT CHECK (length(DxTxContent22) <= 128),
  DxTxContent23 TEXT CHECK (length(DxTxContent23) <= 128),
  DxTxContent24 TEXT CHECK (length(DxTxContent24) <= 128),
  DxTxContent25 TEXT CHECK (length(DxTxContent25) <= 128),
  DxTxTqDays0 INTEGER CHECK (DxTxTqDays0 BETWEEN -32768 AND 32767),
  DxTxTqDays1 INTEGER CHECK (DxTxTqDays1 BETWEEN -32768 AND 32767),
  DxTxTqDays2 INTEGER CHECK (DxTxTqDays2 BETWEEN -32768 AND 32767),
  DxTxTqDays3 INTEGER CHECK (DxTxTqDays3 BETWEEN -32768 AND 32767),
  DxTxTqDays4 INTEGER CHECK (DxTxTqDays4 BETWEEN -32768 AND 32767),
  DxTxTqDays5 INTEGER CHECK (DxTxTqDays5 BETWEEN -32768 AND 32767),
  DxTxTqDays6 INTEGER CHECK (DxTxTqDays6 BETWEEN -32768 AND 32767),
  DxTxTqDays7 INTEGER CHECK (DxTxTqDays7 BETWEEN -32768 AND 32767),
  DxTxTqDays8 INTEGER CHECK (DxTxTqDays8 BETWEEN -32768 AND 32767),
  DxTxTqDays9 INTEGER CHECK (DxTxTqDays9 BETWEEN -32768 AND 32767),
  DxTxTqDays10 INTEGER CHECK (DxTxTqDays10 BETWEEN -32768 AND 32767),
  DxTxTqDays11 INTEGER CHECK (DxTxTqDays11 BETWEEN -32768 AND 32767),
  DxTxTqDays12 INTEGER CHECK (DxTxTqDays12 BETWEEN -32768 AND 32767),
  DxTxTqDays13 INTEGER CHECK (DxTxTqDays13 BETWEEN -32768 AND 32767),
  DxTxTqDays14 INTEGER CHECK (DxTxTqDays14 BETWEEN -32768 AND 32767),
  DxTxTqDays15 INTEGER CHECK (DxTxTqDays15 BETWEEN -32768 AND 32767),
  DxTxTqDays16 INTEGER CHECK (DxTxTqDays16 BETWEEN -32768 AND 32767),
  DxTxTqDays17 INTEGER CHECK (DxTxTqDays17 BETWEEN -32768 AND 32767),
  DxTxTqDays18 INTEGER CHECK (DxTxTqDays18 BETWEEN -32768 AND 32767),
  DxTxTqDays19 INTEGER CHECK (DxTxTqDays19 BETWEEN -32768 AND 32767),
  DxTxTqDays20 INTEGER CHECK (DxTxTqDays20 BETWEEN -32768 AND 32767),
  DxTxTqDays21 INTEGER CHECK (DxTxTqDays21 BETWEEN -32768 AND 32767),
  DxTxRetryNums INTEGER CHECK (DxTxRetryNums BETWEEN 0 AND 255),
  DxSendTime TEXT CHECK (length(DxSendTime) <= 5),
  DxTail TEXT CHECK (length(DxTail) <= 10),
  intSjHourLim INTEGER CHECK (intSjHourLim BETWEEN -32768 AND 32767),
  intSjDayLim INTEGER CHECK (intSjDayLim BETWEEN -32768 AND 32767),
  intSjStackKeep INTEGER CHECK (intSjStackKeep BETWEEN -32768 AND 32767)
);
CREATE TABLE CzDx (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  CzDxDay INTEGER CHECK (CzDxDay BETWEEN -2147483648 AND 2147483647),
  CzDxContent TEXT CHECK (length(CzDxContent) <= 148)
);
CREATE TABLE JfRule (
  Id INTEGER PRIMARY KEY,
  int100Days INTEGER CHECK (int100Days BETWEEN -32768 AND 32767),
  strJfLw TEXT CHECK (length(strJfLw) <= 255),
  intTc INTEGER CHECK (intTc BETWEEN -32768 AND 32767)
);
CREATE TABLE TxSaveAs (
  Id INTEGER PRIMARY KEY,
  Type0 INTEGER CHECK (Type0 BETWEEN 0 AND 255),
  Type1 INTEGER CHECK (Type1 BETWEEN 0 AND 255),
  Type2 INTEGER CHECK (Type2 BETWEEN 0 AND 255),
  Type3 INTEGER CHECK (Type3 BETWEEN 0 AND 255),
  Type4 INTEGER CHECK (Type4 BETWEEN 0 AND 255),
  Type5 INTEGER CHECK (Type5 BETWEEN 0 AND 255),
  Type6 INTEGER CHECK (Type6 BETWEEN 0 AND 255),
  Field0 INTEGER CHECK (Field0 BETWEEN 0 AND 255),
  Field1 INTEGER CHECK (Field1 BETWEEN 0 AND 255),
  Field2 INTEGER CHECK (Field2 BETWEEN 0 AND 255),
  Field3 INTEGER CHECK (Field3 BETWEEN 0 AND 255),
  Field4 INTEGER CHECK (Field4 BETWEEN 0 AND 255),
  Field5 INTEGER CHECK (Field5 BETWEEN 0 AND 255),
  Field6 INTEGER CHECK (Field6 BETWEEN 0 AND 255),
  Field7 INTEGER CHECK (Field7 BETWEEN 0 AND 255),
  Field8 INTEGER CHECK (Field8 BETWEEN 0 AND 255),
  Field9 INTEGER CHECK (Field9 BETWEEN 0 AND 255),
  Field10 INTEGER CHECK (Field10 BETWEEN 0 AND 255),
  Field11 INTEGER CHECK (Field11 BETWEEN 0 AND 255),
  Field12 INTEGER CHECK (Field12 BETWEEN 0 AND 255),
  Field13 INTEGER CHECK (Field13 BETWEEN 0 AND 255),
  Field14 INTEGER CHECK (Field14 BETWEEN 0 AND 255),
  Field15 INTEGER CHECK (Field15 BETWEEN 0 AND 255),
  Field16 INTEGER CHECK (Field16 BETWEEN 0 AND 255),
  Field17 INTEGER CHECK (Field17 BETWEEN 0 AND 255),
  Field18 INTEGER CHECK (Field18 BETWEEN 0 AND 255),
  Field19 INTEGER CHECK (Field19 BETWEEN 0 AND 255),
  Field20 INTEGER CHECK (Field20 BETWEEN 0 AND 255),
  Field21 INTEGER CHECK (Field21 BETWEEN 0 AND 255),
  Field22 INTEGER CHECK (Field22 BETWEEN 0 AND 255),
  Field23 INTEGER CHECK (Field23 BETWEEN 0 AND 255),
  Field24 INTEGER CHECK (Field24 BETWEEN 0 AND 255),
  Field25 INTEGER CHECK (Field25 BETWEEN 0 AND 255),
  Field26 INTEGER CHECK (Field26 BETWEEN 0 AND 255),
  Field27 INTEGER CHECK (Field27 BETWEEN 0 AND 255),
  Field28 INTEGER CHECK (Field28 BETWEEN 0 AND 255),
  Field29 INTEGER CHECK (Field29 BETWEEN 0 AND 255),
  Field30 INTEGER CHECK (Field30 BETWEEN 0 AND 255),
  Field31 INTEGER CHECK (Field31 BETWEEN 0 AND 255)
);
CREATE TABLE SjDxStack (
  StackId INTEGER PRIMARY KEY AUTOINCREMENT,
  BirthId INTEGER CHECK (BirthId BETWEEN -2147483648 AND 2147483647),
  CzDxId INTEGER CHECK (CzDxId BETWEEN -2147483648 AND 2147483647),
  strComputer TEXT CHECK (length(strComputer) <= 64),
  datSendTime TEXT,
  strType TEXT CHECK (length(strType) <= 10),
  StartDate TEXT,
  Time TEXT CHECK (length(Time) <= 22),
  strBirthType TEXT CHECK (length(strBirthType) <= 10),
  strTitle TEXT CHECK (length(strTitle) <= 16),
  strTel TEXT CHECK (length(strTel) <= 14),
  strContent TEXT,
  CsId INTEGER CHECK (CsId BETWEEN -2147483648 AND 2147483647),
  intSendFlag INTEGER DEFAULT 0 CHECK (intSendFlag BETWEEN -32768 AND 32767)
);
CREATE TABLE SjDxHaveSend (
  Id INTEGER PRIMARY KEY CHECK (Id BETWEEN -32768 AND 32767),
  datDay TEXT,
  lngNums INTEGER CHECK (lngNums BETWEEN -2147483648 AND 2147483647)
);
CREATE TABLE CS_jsdx (
  Id INTEGER PRIMARY KEY AUTOINCREMENT,
  strComputer TEXT CHECK (length(strComputer) <= 64),
  datSendTime TEXT,
  strType TEXT CHECK (length(strType) <= 10),
  strBirthType TEXT CHECK (length(strBirthType) <= 10),
  strTitle TEXT CHECK (length(strTitle) <= 255),
  strTel TEXT CHECK (length(strTel) <= 255),
  intTelNum INTEGER CHECK (intTelNum BETWEEN -32768 AND 32767),
  strContent TEXT,
  strYyDate TEXT CHECK (length(strYyDate) <= 17),
  JsId INTEGER CHECK (JsId BETWEEN -2147483648 AND 2147483647),
  SrId INTEGER CHECK (SrId BETWEEN -2147483648 AND 2147483647),
  StartDate TEXT,
  Time TEXT CHECK (length(Time) <= 22),
  Flag TEXT CHECK (length(Flag) <= 1)
);
CREATE TABLE dxhistory (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  datSdDate TEXT,
  strComputer TEXT CHECK (length(strComputer) <= 64),
  strType TEXT CHECK (length(strType) <= 10),
  BirthId INTEGER CHECK (BirthId BETWEEN -2147483648 AND 2147483647),
  CzId INTEGER CHECK (CzId BETWEEN -2147483648 AND 2147483647),
  StartDate TEXT,
  Time TEXT CHECK (length(Time) <= 22),
  strBirthType TEXT CHECK (length(strBirthType) <= 10),
  strTitle TEXT CHECK (length(strTitle) <= 255),
  strTel TEXT CHECK (length(strTel) <= 255),
  intTelNum INTEGER CHECK (intTelNum BETWEEN -32768 AND 32767),
  strContent TEXT,
  intDxNum INTEGER CHECK (intDxNum BETWEEN -32768 AND 32767),
  strDxUser TEXT CHECK (length(strDxUser) <= 544),
  strYyDate TEXT CHECK (length(strYyDate) <= 19),
  strStatus TEXT CHECK (length(strStatus) <= 10),
  strFor TEXT CHECK (length(strFor) <= 50)
);
CREATE TABLE DxRcvHist (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  datRcvDate TEXT,
  strBirthType TEXT CHECK (length(strBirthType) <= 10),
  strTitle TEXT CHECK (length(strTitle) <= 16),
  strTel TEXT CHECK (length(strTel) <= 20),
  strContent TEXT,
  strDxUser TEXT CHECK (length(strDxUser) <= 544)
);
CREATE TABLE JsTxFlag (
  strComputer TEXT CHECK (length(strComputer) <= 64),
  JsId INTEGER CHECK (JsId BETWEEN -2147483648 AND 2147483647),
  StartDate TEXT,
  Time TEXT CHECK (length(Time) <= 5),
  SrId INTEGER CHECK (SrId BETWEEN -2147483648 AND 2147483647)
);
CREATE TABLE JsTx (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  strTitle TEXT CHECK (length(strTitle) <= 50),
  strIsGl TEXT CHECK (length(strIsGl) <= 1),
  datStart TEXT,
  strIsEnd TEXT CHECK (length(strIsEnd) <= 1),
  datEnd TEXT,
  strTime TEXT CHECK (length(strTime) <= 5),
  strStyle TEXT CHECK (length(strStyle) <= 10),
  intNum1 INTEGER CHECK (intNum1 BETWEEN -32768 AND 32767),
  intNum2 INTEGER CHECK (intNum2 BETWEEN 0 AND 255),
  strOpt TEXT CHECK (length(strOpt) <= 1),
  strCaption TEXT CHECK (length(strCaption) <= 85),
  strSrId TEXT CHECK (length(strSrId) <= 55),
  strType TEXT CHECK (length(strType) <= 55),
  strNichen TEXT CHECK (length(strNichen) <= 85),
  strChenhu TEXT CHECK (length(strChenhu) <= 35),
  strTel TEXT CHECK (length(strTel) <= 60),
  strContent TEXT CHECK (length(strContent) <= 100),
  strFlag TEXT DEFAULT ' ' CHECK (length(strFlag) <= 10),
  strBeizhu TEXT,
  strLeiBie TEXT CHECK (length(strLeiBie) <= 10),
  strProcDate TEXT CHECK (length(strProcDate) <= 14),
  strPic TEXT CHECK (length(strPic) <= 255)
);
CREATE TABLE JsTxLeiBie (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 10) UNIQUE
);
CREATE TABLE Gzrz (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  Start TEXT,
  Content TEXT
);
CREATE TABLE computers (
  name TEXT COLLATE NOCASE CHECK (length(name) <= 64) UNIQUE,
  flag0 TEXT DEFAULT '0' CHECK (length(flag0) <= 1),
  flag1 TEXT DEFAULT '0' CHECK (length(flag1) <= 1),
  flag2 TEXT DEFAULT '0' CHECK (length(flag2) <= 1),
  flag3 TEXT DEFAULT '0' CHECK (length(flag3) <= 1)
);
CREATE TABLE birthday (
  ID INTEGER PRIMARY KEY AUTOINCREMENT,
  About TEXT CHECK (length(About) <= 16),
  Nichen TEXT CHECK (length(Nichen) <= 16),
  Type TEXT CHECK (length(Type) <= 10),
  Tel TEXT CHECK (length(Tel) <= 11),
  gdTel TEXT CHECK (length(gdTel) <= 20),
  strSr TEXT CHECK (length(strSr) <= 20),
  strHr TEXT CHECK (length(strHr) <= 20),
  intNums INTEGER CHECK (intNums BETWEEN -32768 AND 32767),
  Duanxin TEXT CHECK (length(Duanxin) <= 2),
  Sex TEXT CHECK (length(Sex) <= 2),
  Chenhu TEXT CHECK (length(Chenhu) <= 6),
  Class TEXT CHECK (length(Class) <= 20),
  QQ_MSN TEXT CHECK (length(QQ_MSN) <= 20),
  Company TEXT CHECK (length(Company) <= 60),
  Address TEXT CHECK (length(Address) <= 80),
  SfzNo TEXT CHECK (length(SfzNo) <= 18),
  No TEXT CHECK (length(No) <= 12),
  NoType TEXT CHECK (length(NoType) <= 3),
  Jifen INTEGER CHECK (Jifen BETWEEN -2147483648 AND 2147483647),
  JifenProc TEXT,
  jsNo TEXT CHECK (length(jsNo) <= 12),
  strPic TEXT CHECK (length(strPic) <= 255),
  Beizhu TEXT,
  AboutFj0 TEXT CHECK (length(AboutFj0) <= 16),
  AboutFj1 TEXT CHECK (length(AboutFj1) <= 16),
  AboutFj2 TEXT CHECK (length(AboutFj2) <= 16),
  AboutFj3 TEXT CHECK (length(AboutFj3) <= 16),
  AboutFj4 TEXT CHECK (length(AboutFj4) <= 16),
  AboutFj5 TEXT CHECK (length(AboutFj5) <= 16),
  AboutFj6 TEXT CHECK (length(AboutFj6) <= 16),
  AboutFj7 TEXT CHECK (length(AboutFj7) <= 16),
  strSrFj0 TEXT CHECK (length(strSrFj0) <= 14),
  strSrFj1 TEXT CHECK (length(strSrFj1) <= 14),
  strSrFj2 TEXT CHECK (length(strSrFj2) <= 14),
  strSrFj3 TEXT CHECK (length(strSrFj3) <= 14),
  strSrFj4 TEXT CHECK (length(strSrFj4) <= 14),
  strSrFj5 TEXT CHECK (length(strSrFj5) <= 14),
  strSrFj6 TEXT CHECK (length(strSrFj6) <= 14),
  strSrFj7 TEXT CHECK (length(strSrFj7) <= 14),
  strHfr TEXT CHECK (length(strHfr) <= 20),
  DxSend TEXT DEFAULT '0' CHECK (length(DxSend) <= 1),
  DxSendHr TEXT DEFAULT '0' CHECK (length(DxSendHr) <= 1),
  DxSendCz INTEGER DEFAULT 0 CHECK (DxSendCz BETWEEN -32768 AND 32767),
  DxSendMy TEXT DEFAULT '0' CHECK (length(DxSendMy) <= 1),
  DxSend100 TEXT DEFAULT '0' CHECK (length(DxSend100) <= 1),
  DxSendBs TEXT DEFAULT '0' CHECK (length(DxSendBs) <= 1),
  DxSendFj0 TEXT DEFAULT '0' CHECK (length(DxSendFj0) <= 1),
  DxSendFj1 TEXT DEFAULT '0' CHECK (length(DxSendFj1) <= 1),
  DxSendFj2 TEXT DEFAULT '0' CHECK (length(DxSendFj2) <= 1),
  DxSendFj3 TEXT DEFAULT '0' CHECK (length(DxSendFj3) <= 1),
  DxSendFj4 TEXT DEFAULT '0' CHECK (length(DxSendFj4) <= 1),
  DxSendFj5 TEXT DEFAULT '0' CHECK (length(DxSendFj5) <= 1),
  DxSendFj6 TEXT DEFAULT '0' CHECK (length(DxSendFj6) <= 1),
  DxSendFj7 TEXT DEFAULT '0' CHECK (length(DxSendFj7) <= 1)
);
CREATE TABLE TabType (
  ID INTEGER PRIMARY KEY,
  Type TEXT CHECK (length(Type) <= 10),
  Name TEXT COLLATE NOCASE CHECK (length(Name) <= 10)
);
CREATE TABLE khclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE tsclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE dlsclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE gysclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE jrclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE txclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE pyclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE qtclass (
  Class TEXT COLLATE NOCASE CHECK (length(Class) <= 20) UNIQUE
);
CREATE TABLE Chenhu (
  Name TEXT COLLATE NOCASE CHECK (length(Name) <= 6) UNIQUE
);
CREATE TABLE DxSendJournal (Id INTEGER PRIMARY KEY AUTOINCREMENT, strKey TEXT NOT NULL, datFirst TEXT, strParts TEXT, strSegs TEXT);
CREATE INDEX DxSendJournalKey ON DxSendJournal (strKey COLLATE NOCASE);
CREATE TABLE DxSendRun (Id INTEGER PRIMARY KEY, lngRun INTEGER NOT NULL);
CREATE INDEX dxhistory_sms ON dxhistory (CzId, BirthId);

-- Seed rows.
INSERT INTO schema_version (version) VALUES (6);
INSERT INTO tishidata (Id,strC_S,strServer,intQipao,intQpInit,intQpTime,strQpTime,intQpTx,intFudong,intFdInit,intFdTime,strFdTime,intFdTx,strFdTxTime,intMusic,intMcInit,intMcTime,strMcTime,strMcFile,intMcTx,strMcFile1,intCj,intYx,intQm,intDw,intZq,intCy,intJs,intMq,intFq,intFl,intEt,intLd,intGq,intQx,intQr,intSd,intNums,strInitType,intManyue,intNowSkin,intAutoBkup,strAutoBkup,intAutoBkupJs,strAutoBkupJs,intAutoBkupRz,strAutoBkupRz,intClient,strClient,intFindBirth,intStartBirth) VALUES (1,'S','',1,1,1,'9:00',1,1,0,1,'9:00',1,'15分钟',0,0,0,'9:00','',0,'',1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,3,'客户',1,1,0,'',0,'',0,'',0,'',0,0);
INSERT INTO dxtishidata (Id,DxUserFlag,DxUser,DxUserCom,DxUserSjErr,DxTxFlags0,DxTxFlags1,DxTxFlags2,DxTxFlags3,DxTxFlags4,DxTxFlags5,DxTxFlags6,DxTxFlags7,DxTxFlags8,DxTxFlags9,DxTxFlags10,DxTxFlags11,DxTxFlags12,DxTxFlags13,DxTxFlags14,DxTxFlags15,DxTxFlags16,DxTxFlags17,DxTxFlags18,DxTxFlags19,DxTxFlags20,DxTxFlags21,DxTxFlags22,DxTxFlags23,DxTxFlags24,DxTxFlags25,DxTxContent0,DxTxContent1,DxTxContent2,DxTxContent3,DxTxContent4,DxTxContent5,DxTxContent6,DxTxContent7,DxTxContent8,DxTxContent9,DxTxContent10,DxTxContent11,DxTxContent12,DxTxContent13,DxTxContent14,DxTxContent15,DxTxContent16,DxTxContent17,DxTxContent18,DxTxContent19,DxTxContent20,DxTxContent21,DxTxContent22,DxTxContent23,DxTxContent24,DxTxContent25,DxTxTqDays0,DxTxTqDays1,DxTxTqDays2,DxTxTqDays3,DxTxTqDays4,DxTxTqDays5,DxTxTqDays6,DxTxTqDays7,DxTxTqDays8,DxTxTqDays9,DxTxTqDays10,DxTxTqDays11,DxTxTqDays12,DxTxTqDays13,DxTxTqDays14,DxTxTqDays15,DxTxTqDays16,DxTxTqDays17,DxTxTqDays18,DxTxTqDays19,DxTxTqDays20,DxTxTqDays21,DxTxRetryNums,DxSendTime,DxTail,intSjHourLim,intSjDayLim,intSjStackKeep) VALUES (1,'0','','','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','0','','','','','','','','','','','','','','','','','','','','','','','','','','',0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,'09:00','',0,100,3);
INSERT INTO JfRule (Id,int100Days,strJfLw,intTc) VALUES (1,100,'',5);
INSERT INTO TxSaveAs (Id,Type0,Type1,Type2,Type3,Type4,Type5,Type6,Field0,Field1,Field2,Field3,Field4,Field5,Field6,Field7,Field8,Field9,Field10,Field11,Field12,Field13,Field14,Field15,Field16,Field17,Field18,Field19,Field20,Field21,Field22,Field23,Field24,Field25,Field26,Field27,Field28,Field29,Field30,Field31) VALUES (1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (0,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (1,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (2,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (3,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (4,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (5,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (6,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (7,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (8,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (9,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (10,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (11,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (12,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (13,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (14,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (15,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (16,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (17,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (18,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (19,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (20,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (21,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (22,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (23,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (24,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (25,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (26,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (27,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (28,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (29,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (30,'2000-01-01',0);
INSERT INTO SjDxHaveSend (Id,datDay,lngNums) VALUES (31,'2000-01-01',0);
INSERT INTO TabType (ID,Type,Name) VALUES (1,'客户','khclass');
INSERT INTO TabType (ID,Type,Name) VALUES (2,'同事','tsclass');
INSERT INTO TabType (ID,Type,Name) VALUES (3,'代理商','dlsclass');
INSERT INTO TabType (ID,Type,Name) VALUES (4,'供应商','gysclass');
INSERT INTO TabType (ID,Type,Name) VALUES (5,'家人','jrclass');
INSERT INTO TabType (ID,Type,Name) VALUES (6,'同学','txclass');
INSERT INTO TabType (ID,Type,Name) VALUES (7,'朋友','pyclass');
INSERT INTO TabType (ID,Type,Name) VALUES (8,'其他','qtclass');
INSERT INTO Chenhu (Name) VALUES ('先生');
INSERT INTO Chenhu (Name) VALUES ('女士');
