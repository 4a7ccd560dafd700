/*
 * Defines the menu command ids as compile-time constants; the items of one popup sit in one run of
 * ten, such as 111 to 119, so the id just below the first item stays free for the popup's help
 * text.
 */
#pragma once
// Menu command ids. A popup's help text has the id of its first item minus 1.
namespace vlx::cm {

// By the rule above, the popup this item opens has its help text at 110.
inline constexpr int ParaNew = 111;
inline constexpr int ParaOpen = 112;
inline constexpr int ParaSave = 113;
inline constexpr int ParaSaveAs = 114;
inline constexpr int ParaOverview = 115;
inline constexpr int Exit = 119;

inline constexpr int SourceFile = 121;
inline constexpr int FurtherFiles = 122;
inline constexpr int TargetDir = 123;
inline constexpr int Activities = 124;
inline constexpr int Run = 125;
inline constexpr int RunOrders = 126;

inline constexpr int AddressMode = 151;
inline constexpr int LhaMode = 152;
inline constexpr int KryptoMode = 153;

inline constexpr int HelpContents = 191;
inline constexpr int About = 192;

inline constexpr int Back = 210;
inline constexpr int AddressList = 220;
inline constexpr int Analysis = 230;

// The archive popup's help text therefore takes 320.
inline constexpr int ArchiveChoose = 321;
inline constexpr int ArchiveAdd = 322;
inline constexpr int ArchiveDelete = 323;
inline constexpr int ArchiveExtract = 324;
inline constexpr int ArchiveList = 325;
inline constexpr int ArchiveSelfExtracting = 326;

// The cipher choices start at 421, leaving 420 for their popup's help; the encrypt and decrypt
// items likewise leave 440 and 450 free.
inline constexpr int CipherCaesar = 421;
inline constexpr int CipherShift = 422;
inline constexpr int Editor = 430;
inline constexpr int EncryptContinuous = 441;
inline constexpr int EncryptLines = 442;
inline constexpr int DecryptContinuous = 451;
inline constexpr int DecryptLines = 452;

// The chart window's own menu.
inline constexpr int ReleaseDate = 510;
inline constexpr int SaveChartImage = 520;
inline constexpr int AnalysisHelp = 590;

}  // namespace vlx::cm
