// The built-in string table behind CoreData::LookupTStrExported: palette
// display names. Kept sorted by id; a test checks that.
#pragma once

#include <lumstylemodel/foundation/CoreData.h>

#include <array>

namespace lumstylemodel::detail {

// One row of the lookup table. CoreData::LookupTStrExported binary-searches these rows by id, so
// their order matters.
struct CoreDataString {
    // Compared with < and != during lookup; within the table each id must be unique and strictly
    // greater than the one before it.
    CoreData::StringId id;
    // Points at a string literal with static storage duration; the lookup builds its TString from
    // this pointer on each call.
    char16_t const *text;
};

// Display names of the built-in palettes, in catalog order. Variant palettes
// ("-light", "-dark") share their base palette's name.
namespace PaletteName {
// Ids start at 1001 and rise by exactly one per name through 1129, with no gaps. A new name should
// take the next free id so that sorted order and declaration order stay the same.
inline constexpr CoreData::StringId Lumora10{1001};
inline constexpr CoreData::StringId Lumora20{1002};
inline constexpr CoreData::StringId ColorBlind{1003};
inline constexpr CoreData::StringId SeattleGrays{1004};
inline constexpr CoreData::StringId TrafficLight{1005};
inline constexpr CoreData::StringId OrvaneKest{1006};
inline constexpr CoreData::StringId BrellinKest{1007};
inline constexpr CoreData::StringId TavishKest{1008};
inline constexpr CoreData::StringId JewelBright{1009};
inline constexpr CoreData::StringId Summer{1010};
inline constexpr CoreData::StringId Winter{1011};
inline constexpr CoreData::StringId GreenOrangeCyanYellow{1012};
inline constexpr CoreData::StringId BlueRedBrown{1013};
inline constexpr CoreData::StringId PurplePinkGray{1014};
inline constexpr CoreData::StringId LumoraClassic10{1015};
inline constexpr CoreData::StringId LumoraClassicMedium{1016};
inline constexpr CoreData::StringId LumoraClassic20{1017};
inline constexpr CoreData::StringId Blue{1018};
inline constexpr CoreData::StringId Orange{1019};
inline constexpr CoreData::StringId Green{1020};
inline constexpr CoreData::StringId Red{1021};
inline constexpr CoreData::StringId Purple{1022};
inline constexpr CoreData::StringId Brown{1023};
inline constexpr CoreData::StringId Gray{1024};
inline constexpr CoreData::StringId GrayWarm{1025};
inline constexpr CoreData::StringId BlueTeal{1026};
inline constexpr CoreData::StringId OrangeGold{1027};
inline constexpr CoreData::StringId GreenGold{1028};
inline constexpr CoreData::StringId RedGold{1029};
inline constexpr CoreData::StringId OrangeBlueDiverging{1030};
inline constexpr CoreData::StringId RedGreenDiverging{1031};
inline constexpr CoreData::StringId GreenBlueDiverging{1032};
inline constexpr CoreData::StringId RedBlueDiverging{1033};
inline constexpr CoreData::StringId RedBlackDiverging{1034};
inline constexpr CoreData::StringId GoldPurpleDiverging{1035};
inline constexpr CoreData::StringId RedGreenGoldDiverging{1036};
inline constexpr CoreData::StringId SunriseSunsetDiverging{1037};
inline constexpr CoreData::StringId OrangeBlueWhiteDiverging{1038};
inline constexpr CoreData::StringId RedGreenWhiteDiverging{1039};
inline constexpr CoreData::StringId GreenBlueWhiteDiverging{1040};
inline constexpr CoreData::StringId RedBlueWhiteDiverging{1041};
inline constexpr CoreData::StringId RedBlackWhiteDiverging{1042};
inline constexpr CoreData::StringId LumoraCyclic{1043};
inline constexpr CoreData::StringId Cyclic{1044};
inline constexpr CoreData::StringId KVDefault{1045};
inline constexpr CoreData::StringId KVColorSafe{1046};
inline constexpr CoreData::StringId KVLight{1047};
inline constexpr CoreData::StringId KVDark{1048};
inline constexpr CoreData::StringId KVBluegrass{1049};
inline constexpr CoreData::StringId KVSunrise{1050};
inline constexpr CoreData::StringId KVWater{1051};
inline constexpr CoreData::StringId KVWatermelon{1052};
// Ids 1053 to 1074 give single-hue and two- or three-colour names, followed by their "Light"
// counterparts. Each counterpart gets its own id rather than reusing the base one.
inline constexpr CoreData::StringId LumoraClassicRed{1053};
inline constexpr CoreData::StringId LumoraClassicGreen{1054};
inline constexpr CoreData::StringId LumoraClassicBlue{1055};
inline constexpr CoreData::StringId LumoraClassicOrange{1056};
inline constexpr CoreData::StringId LumoraClassicGray{1057};
inline constexpr CoreData::StringId LumoraClassicRedBlue{1058};
inline constexpr CoreData::StringId LumoraClassicRedGreen{1059};
inline constexpr CoreData::StringId LumoraClassicRedWhiteGreen{1060};
inline constexpr CoreData::StringId LumoraClassicRedBlack{1061};
inline constexpr CoreData::StringId LumoraClassicRedWhiteBlack{1062};
inline constexpr CoreData::StringId LumoraClassicGreenBlue{1063};
inline constexpr CoreData::StringId LumoraClassicOrangeBlue{1064};
inline constexpr CoreData::StringId LumoraClassicOrangeWhiteBlue{1065};
inline constexpr CoreData::StringId LumoraClassicRedLight{1066};
inline constexpr CoreData::StringId LumoraClassicGreenLight{1067};
inline constexpr CoreData::StringId LumoraClassicBlueLight{1068};
inline constexpr CoreData::StringId LumoraClassicOrangeLight{1069};
inline constexpr CoreData::StringId LumoraClassicRedGreenLight{1070};
inline constexpr CoreData::StringId LumoraClassicRedWhiteGreenLight{1071};
inline constexpr CoreData::StringId LumoraClassicRedWhiteBlackLight{1072};
inline constexpr CoreData::StringId LumoraClassicOrangeBlueLight{1073};
inline constexpr CoreData::StringId LumoraClassicOrangeWhiteBlueLight{1074};
// From here the ids cover the remaining single palettes, then the tint and gray steps (1080 to
// 1096), then the "Pair" names (1097 to 1112).
inline constexpr CoreData::StringId AreaRed{1075};
inline constexpr CoreData::StringId AreaGreen{1076};
inline constexpr CoreData::StringId AreaBrown{1077};
inline constexpr CoreData::StringId AreaRedGreen{1078};
inline constexpr CoreData::StringId StoplightLight{1079};
inline constexpr CoreData::StringId Tint88{1080};
inline constexpr CoreData::StringId TanGreen{1081};
inline constexpr CoreData::StringId Blue75{1082};
inline constexpr CoreData::StringId Blue80{1083};
inline constexpr CoreData::StringId Gold75{1084};
inline constexpr CoreData::StringId Gold80{1085};
inline constexpr CoreData::StringId Green75{1086};
inline constexpr CoreData::StringId Green80{1087};
inline constexpr CoreData::StringId Tan75{1088};
inline constexpr CoreData::StringId Tan80{1089};
inline constexpr CoreData::StringId Teal75{1090};
inline constexpr CoreData::StringId Teal80{1091};
inline constexpr CoreData::StringId Gray65{1092};
inline constexpr CoreData::StringId Gray75{1093};
inline constexpr CoreData::StringId Gray80{1094};
inline constexpr CoreData::StringId Gray85{1095};
inline constexpr CoreData::StringId Gray88{1096};
inline constexpr CoreData::StringId Gray60Pair{1097};
inline constexpr CoreData::StringId Gray50Pair{1098};
inline constexpr CoreData::StringId Gray40Pair{1099};
inline constexpr CoreData::StringId Gray30Pair{1100};
inline constexpr CoreData::StringId BrownPair{1101};
inline constexpr CoreData::StringId RedPair{1102};
inline constexpr CoreData::StringId OrangePair{1103};
inline constexpr CoreData::StringId YellowPair{1104};
inline constexpr CoreData::StringId LightGreenPair{1105};
inline constexpr CoreData::StringId GreenPair{1106};
inline constexpr CoreData::StringId ForestPair{1107};
inline constexpr CoreData::StringId TealPair{1108};
inline constexpr CoreData::StringId BrightBluePair{1109};
inline constexpr CoreData::StringId BluePair{1110};
inline constexpr CoreData::StringId GrayBluePair{1111};
inline constexpr CoreData::StringId PurplePair{1112};
// The "Map" names (1113 to 1119) and the "Density" names (1120 to 1129) close the numbering; 1129
// is the highest id the lookup can find.
inline constexpr CoreData::StringId MapBlueGreen{1113};
inline constexpr CoreData::StringId MapBrown{1114};
inline constexpr CoreData::StringId MapPurple{1115};
inline constexpr CoreData::StringId MapGrey{1116};
inline constexpr CoreData::StringId MapOrangeBlue{1117};
inline constexpr CoreData::StringId MapLightRedGreen{1118};
inline constexpr CoreData::StringId MapTemperature{1119};
inline constexpr CoreData::StringId DensityLightOrange{1120};
inline constexpr CoreData::StringId DensityLightGrayRed{1121};
inline constexpr CoreData::StringId DensityLightBlueTeal{1122};
inline constexpr CoreData::StringId DensityLightGrayTeal{1123};
inline constexpr CoreData::StringId DensityLightMulticolor{1124};
inline constexpr CoreData::StringId DensityDarkBlue{1125};
inline constexpr CoreData::StringId DensityDarkRed{1126};
inline constexpr CoreData::StringId DensityDarkGreen{1127};
inline constexpr CoreData::StringId DensityDarkGold{1128};
inline constexpr CoreData::StringId DensityDarkMulticolor{1129};
} // namespace PaletteName

// The size 129 equals the number of ids, 1129 - 1001 + 1. If an entry is added without raising it,
// the initializer has too many elements and compilation fails. If the size is raised without
// adding an entry, the extra rows are value-initialized and sit at the end with a low id, out of
// sorted order. Rows must follow ascending id, since std::lower_bound in the lookup assumes it. A
// row whose text is a null pointer would reach the TString constructor unchecked.
inline constexpr std::array<CoreDataString, 129> s_coreDataStrings{{
    {PaletteName::Lumora10, u"Lumora 10"},
    {PaletteName::Lumora20, u"Lumora 20"},
    {PaletteName::ColorBlind, u"Color Blind"},
    {PaletteName::SeattleGrays, u"Seattle Grays"},
    {PaletteName::TrafficLight, u"Traffic Light"},
    {PaletteName::OrvaneKest, u"Orvane Kest"},
    {PaletteName::BrellinKest, u"Brellin Kest"},
    {PaletteName::TavishKest, u"Tavish Kest"},
    {PaletteName::JewelBright, u"Jewel Bright"},
    {PaletteName::Summer, u"Summer"},
    {PaletteName::Winter, u"Winter"},
    {PaletteName::GreenOrangeCyanYellow, u"Green Orange Cyan Yellow"},
    {PaletteName::BlueRedBrown, u"Blue Red Brown"},
    {PaletteName::PurplePinkGray, u"Purple Pink Gray"},
    {PaletteName::LumoraClassic10, u"Lumora Classic 10"},
    {PaletteName::LumoraClassicMedium, u"Lumora Classic Medium"},
    {PaletteName::LumoraClassic20, u"Lumora Classic 20"},
    {PaletteName::Blue, u"Blue"},
    {PaletteName::Orange, u"Orange"},
    {PaletteName::Green, u"Green"},
    {PaletteName::Red, u"Red"},
    {PaletteName::Purple, u"Purple"},
    {PaletteName::Brown, u"Brown"},
    {PaletteName::Gray, u"Gray"},
    {PaletteName::GrayWarm, u"Gray Warm"},
    {PaletteName::BlueTeal, u"Blue-Teal"},
    {PaletteName::OrangeGold, u"Orange-Gold"},
    {PaletteName::GreenGold, u"Green-Gold"},
    {PaletteName::RedGold, u"Red-Gold"},
    {PaletteName::OrangeBlueDiverging, u"Orange-Blue Diverging"},
    {PaletteName::RedGreenDiverging, u"Red-Green Diverging"},
    {PaletteName::GreenBlueDiverging, u"Green-Blue Diverging"},
    {PaletteName::RedBlueDiverging, u"Red-Blue Diverging"},
    {PaletteName::RedBlackDiverging, u"Red-Black Diverging"},
    {PaletteName::GoldPurpleDiverging, u"Gold-Purple Diverging"},
    {PaletteName::RedGreenGoldDiverging, u"Red-Green-Gold Diverging"},
    {PaletteName::SunriseSunsetDiverging, u"Sunrise-Sunset Diverging"},
    {PaletteName::OrangeBlueWhiteDiverging, u"Orange-Blue-White Diverging"},
    {PaletteName::RedGreenWhiteDiverging, u"Red-Green-White Diverging"},
    {PaletteName::GreenBlueWhiteDiverging, u"Green-Blue-White Diverging"},
    {PaletteName::RedBlueWhiteDiverging, u"Red-Blue-White Diverging"},
    {PaletteName::RedBlackWhiteDiverging, u"Red-Black-White Diverging"},
    {PaletteName::LumoraCyclic, u"Lumora Cyclic"},
    {PaletteName::Cyclic, u"Cyclic"},
    {PaletteName::KVDefault, u"KV Default"},
    {PaletteName::KVColorSafe, u"KV Color Safe"},
    {PaletteName::KVLight, u"KV Light"},
    {PaletteName::KVDark, u"KV Dark"},
    {PaletteName::KVBluegrass, u"KV Bluegrass"},
    {PaletteName::KVSunrise, u"KV Sunrise"},
    {PaletteName::KVWater, u"KV Water"},
    {PaletteName::KVWatermelon, u"KV Watermelon"},
    {PaletteName::LumoraClassicRed, u"Lumora Classic Red"},
    {PaletteName::LumoraClassicGreen, u"Lumora Classic Green"},
    {PaletteName::LumoraClassicBlue, u"Lumora Classic Blue"},
    {PaletteName::LumoraClassicOrange, u"Lumora Classic Orange"},
    {PaletteName::LumoraClassicGray, u"Lumora Classic Gray"},
    {PaletteName::LumoraClassicRedBlue, u"Lumora Classic Red-Blue"},
    {PaletteName::LumoraClassicRedGreen, u"Lumora Classic Red-Green"},
    {PaletteName::LumoraClassicRedWhiteGreen, u"Lumora Classic Red-White-Green"},
    {PaletteName::LumoraClassicRedBlack, u"Lumora Classic Red-Black"},
    {PaletteName::LumoraClassicRedWhiteBlack, u"Lumora Classic Red-White-Black"},
    {PaletteName::LumoraClassicGreenBlue, u"Lumora Classic Green-Blue"},
    {PaletteName::LumoraClassicOrangeBlue, u"Lumora Classic Orange-Blue"},
    {PaletteName::LumoraClassicOrangeWhiteBlue, u"Lumora Classic Orange-White-Blue"},
    {PaletteName::LumoraClassicRedLight, u"Lumora Classic Red Light"},
    {PaletteName::LumoraClassicGreenLight, u"Lumora Classic Green Light"},
    {PaletteName::LumoraClassicBlueLight, u"Lumora Classic Blue Light"},
    {PaletteName::LumoraClassicOrangeLight, u"Lumora Classic Orange Light"},
    {PaletteName::LumoraClassicRedGreenLight, u"Lumora Classic Red-Green Light"},
    {PaletteName::LumoraClassicRedWhiteGreenLight, u"Lumora Classic Red-White-Green Light"},
    {PaletteName::LumoraClassicRedWhiteBlackLight, u"Lumora Classic Red-White-Black Light"},
    {PaletteName::LumoraClassicOrangeBlueLight, u"Lumora Classic Orange-Blue Light"},
    {PaletteName::LumoraClassicOrangeWhiteBlueLight, u"Lumora Classic Orange-White-Blue Light"},
    {PaletteName::AreaRed, u"Area Red"},
    {PaletteName::AreaGreen, u"Area Green"},
    {PaletteName::AreaBrown, u"Area Brown"},
    {PaletteName::AreaRedGreen, u"Area Red-Green"},
    {PaletteName::StoplightLight, u"Stoplight Light"},
    {PaletteName::Tint88, u"Tint 88"},
    {PaletteName::TanGreen, u"Tan-Green"},
    {PaletteName::Blue75, u"Blue 75"},
    {PaletteName::Blue80, u"Blue 80"},
    {PaletteName::Gold75, u"Gold 75"},
    {PaletteName::Gold80, u"Gold 80"},
    {PaletteName::Green75, u"Green 75"},
    {PaletteName::Green80, u"Green 80"},
    {PaletteName::Tan75, u"Tan 75"},
    {PaletteName::Tan80, u"Tan 80"},
    {PaletteName::Teal75, u"Teal 75"},
    {PaletteName::Teal80, u"Teal 80"},
    {PaletteName::Gray65, u"Gray 65"},
    {PaletteName::Gray75, u"Gray 75"},
    {PaletteName::Gray80, u"Gray 80"},
    {PaletteName::Gray85, u"Gray 85"},
    {PaletteName::Gray88, u"Gray 88"},
    {PaletteName::Gray60Pair, u"Gray 60 Pair"},
    {PaletteName::Gray50Pair, u"Gray 50 Pair"},
    {PaletteName::Gray40Pair, u"Gray 40 Pair"},
    {PaletteName::Gray30Pair, u"Gray 30 Pair"},
    {PaletteName::BrownPair, u"Brown Pair"},
    {PaletteName::RedPair, u"Red Pair"},
    {PaletteName::OrangePair, u"Orange Pair"},
    {PaletteName::YellowPair, u"Yellow Pair"},
    {PaletteName::LightGreenPair, u"Light Green Pair"},
    {PaletteName::GreenPair, u"Green Pair"},
    {PaletteName::ForestPair, u"Forest Pair"},
    {PaletteName::TealPair, u"Teal Pair"},
    {PaletteName::BrightBluePair, u"Bright Blue Pair"},
    {PaletteName::BluePair, u"Blue Pair"},
    {PaletteName::GrayBluePair, u"Gray Blue Pair"},
    {PaletteName::PurplePair, u"Purple Pair"},
    {PaletteName::MapBlueGreen, u"Map Blue-Green"},
    {PaletteName::MapBrown, u"Map Brown"},
    {PaletteName::MapPurple, u"Map Purple"},
    {PaletteName::MapGrey, u"Map Grey"},
    {PaletteName::MapOrangeBlue, u"Map Orange-Blue"},
    {PaletteName::MapLightRedGreen, u"Map Light Red-Green"},
    {PaletteName::MapTemperature, u"Map Temperature"},
    {PaletteName::DensityLightOrange, u"Density Light Orange"},
    {PaletteName::DensityLightGrayRed, u"Density Light Gray-Red"},
    {PaletteName::DensityLightBlueTeal, u"Density Light Blue-Teal"},
    {PaletteName::DensityLightGrayTeal, u"Density Light Gray-Teal"},
    {PaletteName::DensityLightMulticolor, u"Density Light Multicolor"},
    {PaletteName::DensityDarkBlue, u"Density Dark Blue"},
    {PaletteName::DensityDarkRed, u"Density Dark Red"},
    {PaletteName::DensityDarkGreen, u"Density Dark Green"},
    {PaletteName::DensityDarkGold, u"Density Dark Gold"},
    {PaletteName::DensityDarkMulticolor, u"Density Dark Multicolor"},
}};

} // namespace lumstylemodel::detail
