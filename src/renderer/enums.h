/*
 * Unscoped enums numbered from zero by position, so inserting or reordering names shifts the
 * values.
 */
#pragma once
// The enumerations of the button style, in their ordinal order.

enum TTextStyle { zntsNone, zntsRaised, zntsRecessed };
// Zero is raised here, not none as in TTextStyle and T3DStyle.
enum TBevelStyle { znbsRaised, znbsLowered, znbsNone };
enum T3DStyle { znsdNone, znsdUp, znsdDown };
enum TGlossyBorderStyle { zngbUp, zngbDown };
enum TGradientStyle {
    zngsHorizontal,
    zngsVertical,
    zngsElliptic,
    zngsRectangle,
    zngsVertCenter,
    zngsHorizCenter,
    zngsAqua
};
// Ordinals 0 to 5 match TGradientStyle; zngsAqua has no counterpart. The T suffix keeps the
// unscoped names from clashing.
enum TGradientStyleText {
    zngsHorizontalT,
    zngsVerticalT,
    zngsEllipticT,
    zngsRectangleT,
    zngsVertCenterT,
    zngsHorizCenterT
};
enum TButtonTextureStyle { zntsPosition, zntsStretch, zntsTile };
enum TZLPixelFormat { zl8bit, zl16bit, zl24bit, zl32bit };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
