#!/usr/bin/env python3
"""Designs the open colours of the built-in palette catalog.

The catalog in core/PaletteCatalog.cpp is plain data; this script records how
its designed colours were chosen (ramps in CIE LCh with exact lightness steps,
diverging ramps with mirrored halves, categorical sets checked for CIEDE2000
distance) and regenerates the rows and the display-name table:

    scripts/design-palettes.py --rows rows.txt --names foundation/CoreDataStrings.h

It checks the same design properties as tests/core/PaletteCatalog_test.cpp and
stops when one breaks. Colours that are fixed rather than designed are marked
exempt. Standard library only.
"""
import argparse
import math
import re
import sys

# --- colour science: sRGB <-> CIELAB (D65), CIEDE2000 -------------------------
def lin(c):
    c/=255.0
    return c/12.92 if c<=0.04045 else ((c+0.055)/1.055)**2.4
def f(t):
    d=6/29
    return t**(1/3) if t>d**3 else t/(3*d*d)+4/29
def lab(rgb):
    r,g,b=[lin((rgb>>s)&255) for s in (16,8,0)]
    x=(0.4124564*r+0.3575761*g+0.1804375*b)/0.95047
    y=0.2126729*r+0.7151522*g+0.0721750*b
    z=(0.0193339*r+0.1191920*g+0.9503041*b)/1.08883
    fx,fy,fz=f(x),f(y),f(z)
    return (116*fy-16,500*(fx-fy),200*(fy-fz))
def lch(rgb):
    L,a,b=lab(rgb); C=math.hypot(a,b); h=math.degrees(math.atan2(b,a))%360 if C>0 else 0
    return L,C,h
def finv(t):
    d=6/29
    return t**3 if t>d else 3*d*d*(t-4/29)
def gam(c):
    return 12.92*c if c<=0.0031308 else 1.055*c**(1/2.4)-0.055
def lab2rgbf(L,a,b):
    fy=(L+16)/116; fx=fy+a/500; fz=fy-b/200
    x=finv(fx)*0.95047; y=finv(fy); z=finv(fz)*1.08883
    r= 3.2404542*x-1.5371385*y-0.4985314*z
    g=-0.9692660*x+1.8760108*y+0.0415560*z
    bb=0.0556434*x-0.2040259*y+1.0572252*z
    return [gam(v) if v>0 else 12.92*v for v in (r,g,bb)]
def lch2rgb(L,C,h):
    # reduce chroma until in gamut
    while True:
        a=C*math.cos(math.radians(h)); b=C*math.sin(math.radians(h))
        v=lab2rgbf(L,a,b)
        if all(-0.0005<=x<=1.0005 for x in v) or C<=0: break
        C-=0.25
        if C<0: C=0
    v=[min(255,max(0,round(x*255))) for x in v]
    return (v[0]<<16)|(v[1]<<8)|v[2]
def de2000(x,y):
    L1,a1,b1=x;L2,a2,b2=y
    C1=math.hypot(a1,b1);C2=math.hypot(a2,b2);Cm=((C1+C2)/2)**7
    G=0.5*(1-math.sqrt(Cm/(Cm+25**7)))
    a1p=(1+G)*a1;a2p=(1+G)*a2
    c1=math.hypot(a1p,b1);c2=math.hypot(a2p,b2)
    h1=math.degrees(math.atan2(b1,a1p))%360 if c1>0 else 0
    h2=math.degrees(math.atan2(b2,a2p))%360 if c2>0 else 0
    dL=L2-L1;dC=c2-c1
    dh=0
    if c1*c2:
        dh=h2-h1
        if dh>180: dh-=360
        elif dh<-180: dh+=360
    dH=2*math.sqrt(c1*c2)*math.sin(math.radians(dh/2))
    Lm=(L1+L2)/2;cm=(c1+c2)/2;hm=h1+h2
    if c1*c2:
        if abs(h1-h2)<=180: hm/=2
        else: hm=(hm+360)/2 if hm<360 else (hm-360)/2
    T=1-0.17*math.cos(math.radians(hm-30))+0.24*math.cos(math.radians(2*hm))+0.32*math.cos(math.radians(3*hm+6))-0.2*math.cos(math.radians(4*hm-63))
    sl=1+0.015*(Lm-50)**2/math.sqrt(20+(Lm-50)**2);sc=1+0.045*cm;sh=1+0.015*cm*T
    rc=2*math.sqrt(cm**7/(cm**7+25**7));dt=30*math.exp(-((hm-275)/25)**2);rt=-math.sin(math.radians(2*dt))*rc
    l=dL/sl;c=dC/sc;h=dH/sh
    return math.sqrt(l*l+c*c+h*h+rt*c*h)

# --- the catalog, in order ------------------------------------------------------

def lerp(a, b, t): return a + (b - a) * t
def hlerp(a, b, t):
    d = (b - a + 540) % 360 - 180
    return (a + d * t) % 360

def ramp(n, L0, L1, h0, h1, C0, Cm, C1, peak=0.6):
    """Sequential ramp from (L0,C0,h0) to (L1,C1,h1); chroma passes Cm at `peak`."""
    out = []
    for i in range(n):
        t = i / (n - 1)
        C = lerp(C0, Cm, t / peak) if t <= peak else lerp(Cm, C1, (t - peak) / (1 - peak))
        out.append(lch2rgb(lerp(L0, L1, t), C, hlerp(h0, h1, t)))
    return out

def diverging(n, Lend, Lmid, hl, hr, Cend, Cmid=4, hmid=None, Lend_r=None, Cend_r=None, peak=0.45):
    m = n // 2
    Lr = Lend if Lend_r is None else Lend_r
    Cr = Cend if Cend_r is None else Cend_r
    hm = hmid
    left = []
    for i in range(m):
        t = i / m  # 0 at the end, towards the middle
        C = Cend if t < 0.2 else lerp(Cend, Cmid, (t - 0.2) / 0.8)
        left.append(lch2rgb(lerp(Lend, Lmid, t), C, hl))
    mid = lch2rgb(Lmid, Cmid, hm if hm is not None else hl)
    right = []
    for i in range(m):
        t = i / m
        C = Cr if t < 0.2 else lerp(Cr, Cmid, (t - 0.2) / 0.8)
        right.append(lch2rgb(lerp(Lr, Lmid, t), C, hr))
    return left + [mid] + right[::-1]

def cat(*lchs): return [lch2rgb(*x) for x in lchs]
def hexes(s): return [int(x, 16) for x in s.split()]

REG, DIV, SEQ = 0, 1, 2
rows = []  # (id, type, flags, colours, exempt, name, nameOf)
def row(pid, typ, flags, colors, exempt=False, name=None, share=None, multi=False):
    rows.append(dict(id=pid, type=typ, flags=flags, colors=colors, exempt=exempt, name=name, share=share, multi=multi))

# --- categorical -----------------------------------------------------------
row("lumora10_10_0", REG, 0, hexes("4E79A7 F28E2B E15759 76B7B2 59A14F EDC948 B07AA1 FF9DA7 9C755F BAB0AC"), True, "Lumora 10")
row("lumora20_10_0", REG, 0, hexes("4E79A7 A0CBE8 F28E2B FFBE7D 59A14F 8CD17D B6992D F1CE63 499894 86BCB6 E15759 FF9D9A 79706E BAB0AC D37295 FABFD2 B07AA1 D4A6C8 9D7660 D7B5A6"), True, "Lumora 20")
# Blue/orange contrasts with a grey scale: apart for every common form of colour-vision deficiency.
row("color_blind_10_0", REG, 0, cat((42,42,262),(62,70,55),(66,0,0),(38,4,260),(64,30,250),(50,62,45),(52,3,260),(82,17,245),(80,38,65),(82,3,250)), name="Color Blind")
row("seattle_grays_10_0", REG, 120, cat((24,2,70),(40,2,70),(56,2,70),(71,2,70),(86,2,70)), name="Seattle Grays")
row("traffic_light_10_0", REG, 0, cat((38,55,30),(53,70,35),(70,40,25),(70,70,80),(82,75,90),(92,45,95),(38,40,140),(56,55,140),(74,35,140)), name="Traffic Light")
row("orvane_kest_10_0", REG, 0, cat((45,45,40),(68,55,70),(55,35,110),(40,25,200),(72,25,210),(35,30,300),(62,30,340),(82,35,90),(50,15,60),(80,5,80)), name="Orvane Kest")
row("brellin_kest_10_0", REG, 0, cat((40,35,255),(60,30,230),(78,20,220),(52,30,180),(72,35,160),(45,35,135),(62,40,95),(85,35,95),(55,45,30),(75,30,20),(50,5,250)), name="Brellin Kest")
row("tavish_kest_10_0", REG, 0, cat((38,30,320),(58,30,330),(76,20,330),(45,25,270),(66,22,250),(52,30,160),(74,25,120),(60,35,60),(44,10,40)), name="Tavish Kest")
row("jewel_bright_10_0", REG, 0, cat((45,75,25),(62,70,55),(85,80,95),(55,60,145),(62,40,200),(40,60,280),(48,65,320),(68,55,350),(35,45,165)), name="Jewel Bright")
row("summer_10_0", REG, 0, cat((60,60,50),(80,70,85),(55,65,25),(70,45,140),(60,40,220),(75,45,10),(45,50,300),(88,40,105)), name="Summer")
row("winter_10_0", REG, 0, cat((35,35,270),(55,35,260),(75,25,245),(45,40,300),(65,30,310),(50,25,200),(72,22,190),(40,20,160),(88,8,240),(60,5,260)), name="Winter")
row("green_orange_cyan_yellow_10_0", REG, 0, cat((38,40,140),(58,50,135),(78,40,130),(50,55,45),(66,65,60),(82,40,65),(48,30,215),(66,35,210),(84,22,205),(68,60,95),(86,70,100),(96,40,103)), name="Green Orange Cyan Yellow")
row("blue_red_brown_10_0", REG, 0, cat((30,40,275),(47,45,265),(64,35,255),(82,20,250),(35,55,30),(50,65,32),(66,50,25),(82,28,20),(30,22,55),(46,30,60),(62,30,65),(78,22,70)), name="Blue Red Brown")
row("purple_pink_gray_10_0", REG, 0, cat((28,40,310),(45,45,305),(62,38,305),(80,22,305),(40,45,350),(56,55,350),(72,38,355),(88,18,355),(30,2,300),(48,2,300),(66,2,300),(84,2,300)), name="Purple Pink Gray")
row("lumora-10", REG, 0, hexes("1F77B4 FF7F0E 2CA02C D62728 9467BD 8C564B E377C2 7F7F7F BCBD22 17BECF"), True, "Lumora Classic 10")
row("lumora-10-medium", REG, 0, cat((60,35,262),(72,55,62),(66,50,138),(60,55,32),(64,35,305),(60,22,45),(76,35,340),(68,0,0),(76,55,105),(76,30,210)), name="Lumora Classic Medium")
row("lumora-20", REG, 0, hexes("1F77B4 AEC7E8 FF7F0E FFBB78 2CA02C 98DF8A D62728 FF9896 9467BD C5B0D5 8C564B C49C94 E377C2 F7B6D2 7F7F7F C7C7C7 BCBD22 DBDB8D 17BECF 9EDAE5"), True, "Lumora Classic 20")

# --- sequential, diverging, cyclic (flags 120, 122, 250) ------------------
def seq11(L0, L1, h0, h1, C0, Cm, C1): return ramp(11, L0, L1, h0, h1, C0, Cm, C1)
row("blue_10_0", SEQ, 120, hexes("B9DDF1 A6D0EA 94C2E1 83B3D7 75A6CC 6798C1 598AB6 4C7DAB 42709E 376491 2A5783"), True, "Blue")
row("orange_10_0", SEQ, 120, hexes("FFC685 FAB767 F5A847 F59536 F2822A ED6F20 E16220 D05822 C04F23 AF4623 9E3D22"), True, "Orange")
row("green_10_0", SEQ, 120, seq11(88, 36, 128, 142, 25, 50, 40), name="Green")
row("red_10_0", SEQ, 120, seq11(85, 35, 22, 30, 22, 62, 55), name="Red")
row("purple_10_0", SEQ, 120, seq11(86, 33, 310, 305, 14, 42, 40), name="Purple")
row("brown_10_0", SEQ, 120, seq11(84, 33, 65, 45, 20, 35, 30), name="Brown")
row("gray_10_0", SEQ, 120, seq11(88, 32, 250, 250, 1.5, 1.5, 1.5), name="Gray")
row("gray_warm_10_0", SEQ, 120, seq11(87, 32, 75, 60, 5, 6, 6), name="Gray Warm")
row("blue_teal_10_0", SEQ, 120, hexes("BCE4D8 9DD3D1 81C3CB 65B3C2 45A2B9 368FAE 347DA0 306A93 2C5985"), True, "Blue-Teal")
row("orange_gold_10_0", SEQ, 120, hexes("F4D166 F8BE5C F8AA4C F5983B F3852A EF701B E2621F D65322 C54923 B14223 9E3A26"), True, "Orange-Gold")
row("green_gold_10_0", SEQ, 120, seq11(86, 36, 92, 150, 55, 55, 38), name="Green-Gold")
row("red_gold_10_0", SEQ, 120, seq11(86, 34, 90, 28, 55, 65, 55), name="Red-Gold")
row("orange_blue_diverging_10_0", DIV, 120, hexes("9E3D22 AD4523 BC4D23 CB5522 D95E21 E76820 EE7725 F58A30 FA9E3F FDB053 FFC171 D9D5C9 9DCBE4 8EC2DF 80B6D9 73A8D0 669BC7 5C91BF 5385B2 487AA9 3B6EA0 306495 2B5C8A"), True, "Orange-Blue Diverging")
row("red_green_diverging_10_0", DIV, 120, diverging(23, 36, 86, 30, 140, 55, 5, 90), name="Red-Green Diverging")
row("green_blue_diverging_10_0", DIV, 120, diverging(23, 38, 86, 140, 260, 42, 5, 90, Cend_r=38), name="Green-Blue Diverging")
row("red_blue_diverging_10_0", DIV, 120, diverging(23, 36, 86, 30, 262, 55, 5, 90, Cend_r=40), name="Red-Blue Diverging")
row("red_black_10_0", DIV, 120, diverging(23, 36, 86, 30, 80, 55, 4, 80, Cend_r=1), name="Red-Black Diverging")
row("gold_purple_diverging_10_0", DIV, 120, diverging(19, 45, 88, 85, 305, 50, 5, 90, Cend_r=45), name="Gold-Purple Diverging")
row("red_green_gold_diverging_10_0", DIV, 120, diverging(23, 36, 88, 30, 140, 55, 14, 92), name="Red-Green-Gold Diverging")
row("sunrise_sunset_diverging_10_0", DIV, 120, diverging(19, 42, 88, 55, 290, 55, 6, 85, Cend_r=48), name="Sunrise-Sunset Diverging")
row("orange_blue_white_diverging_10_0", DIV, 120, diverging(23, 38, 98, 45, 262, 52, 0, Cend_r=38), name="Orange-Blue-White Diverging")
row("red_green_white_diverging_10_0", DIV, 120, diverging(23, 36, 98, 30, 140, 55, 0), name="Red-Green-White Diverging")
row("green_blue_white_diverging_10_0", DIV, 120, diverging(23, 38, 98, 140, 260, 42, 0, Cend_r=38), name="Green-Blue-White Diverging")
row("red_blue_white_diverging_10_0", DIV, 120, diverging(23, 36, 98, 30, 262, 55, 0, Cend_r=40), name="Red-Blue-White Diverging")
row("red_black_white_diverging_10_0", DIV, 120, diverging(23, 36, 98, 30, 80, 55, 0, Cend_r=0), name="Red-Black-White Diverging")

def cyclic(n, first, last, L, C):
    # Hue walks the long way from the first colour's hue to the last's, at
    # near-constant lightness and chroma, so the ends differ but neighbour.
    h0 = lch(first)[2]; h1 = lch(last)[2]
    span = (h1 - h0) % 360
    if span < 180: span -= 360
    mid = [lch2rgb(L, C, (h0 + span * i / (n - 1)) % 360) for i in range(1, n - 1)]
    return [first] + mid + [last]
row("lumora-cyclic", SEQ, 250, cyclic(13, 0x1F83B4, 0x6F63BB, 55, 45), name="Lumora Cyclic", exempt=False)
row("cyclic_10_0", SEQ, 122, [lch2rgb(58, 48, (255 + 27 * i) % 360) for i in range(13)], name="Cyclic")

row("kv_default", REG, 0, cat((45,40,262),(70,60,60),(52,55,32),(62,45,140),(40,35,310),(82,45,95)), name="KV Default")
row("kv_color_safe", REG, 0, cat((40,40,265),(72,65,70),(62,30,245),(48,60,40),(85,20,240),(55,2,260)), name="KV Color Safe")
row("kv_light", REG, 0, cat((80,25,255),(86,35,70),(80,30,20),(86,30,140),(78,25,310),(93,35,100)), name="KV Light")
row("kv_dark", REG, 0, cat((30,35,265),(45,45,50),(35,45,25),(38,35,145),(28,30,310),(55,40,95)), name="KV Dark")
row("kv_bluegrass", REG, 0, cat((38,35,255),(60,35,240),(45,40,140),(70,45,125),(84,25,200),(55,20,195)), name="KV Bluegrass")
row("kv_sunrise", REG, 0, cat((88,55,95),(74,65,70),(62,62,45),(48,60,30),(66,40,350),(38,35,310)), name="KV Sunrise")
row("kv_water", REG, 0, cat((28,30,265),(45,35,255),(62,30,235),(78,22,220),(56,25,195),(88,10,215)), name="KV Water")
row("kv_watermelon", REG, 0, cat((50,60,25),(68,45,15),(84,22,10),(42,40,140),(62,50,135),(88,20,125)), name="KV Watermelon")

# --- lumora classic ramps (flags 252, 124, 248) ------------------------------
row("lumora-red", SEQ, 252, hexes("EAC0BD F89A90 F57667 E35745 D8392C CF1719 C21417 B10C1D 9C0824"), True, "Lumora Classic Red")
row("lumora-green", SEQ, 252, hexes("BCCFB4 94BB83 69A761 339444 27823B 1A7232 09622A"), True, "Lumora Classic Green")
row("lumora-blue", SEQ, 252, hexes("B4D4DA 7BC8E2 67ADD4 3A87B7 1C73B1 1C5998 26456E"), True, "Lumora Classic Blue")
row("lumora-orange", SEQ, 252, ramp(7, 84, 45, 70, 50, 35, 70, 60), name="Lumora Classic Orange")
row("lumora-gray", SEQ, 252, ramp(13, 92, 28, 250, 250, 0.8, 0.8, 0.8), name="Lumora Classic Gray")
row("lumora-red-blue", DIV, 252, diverging(11, 33, 81, 27, 262, 60, 0, Cend_r=38), name="Lumora Classic Red-Blue")
row("lumora-red-green", DIV, 252, hexes("9C0824 BD1316 D11719 DF513F FC8375 CACACA A2C18F 69A761 2F8E41 1E7735 09622A"), True, "Lumora Classic Red-Green")
row("lumora-red-white-green", DIV, 252, diverging(11, 33, 97, 27, 145, 60, 0, Cend_r=45), name="Lumora Classic Red-White-Green")
row("lumora-red-black", DIV, 252, diverging(11, 33, 81, 27, 0, 60, 0, Cend_r=0), name="Lumora Classic Red-Black")
row("lumora-red-white-black", DIV, 252, diverging(11, 33, 97, 27, 0, 60, 0, Cend_r=0), name="Lumora Classic Red-White-Black")
row("lumora-green-blue", DIV, 252, diverging(11, 36, 81, 145, 262, 45, 0, Cend_r=38), name="Lumora Classic Green-Blue")
row("lumora-orange-blue", DIV, 252, diverging(13, 42, 81, 55, 262, 55, 0, Cend_r=38), name="Lumora Classic Orange-Blue")
row("lumora-orange-white-blue", DIV, 252, diverging(11, 42, 97, 55, 262, 55, 0, Cend_r=38), name="Lumora Classic Orange-White-Blue")
row("lumora-red-light", SEQ, 252, hexes("E5E5E5 EBDDDD F0D5D5 F5CCCE F9C4C6 FDBBBE FFB2B6"), True, "Lumora Classic Red Light")
row("lumora-green-light", SEQ, 252, hexes("E5E5E5 DEE5DB D7E6D1 CFE6C6 C7E6BC BFE6B1 B7E6A7"), True, "Lumora Classic Green Light")
row("lumora-blue-light", SEQ, 124, hexes("E5E5E5 E0E3E8 DBE1EA D5DFEC D0DCEF CADAF1 C4D8F3"), True, "Lumora Classic Blue Light")
row("lumora-orange-light", SEQ, 124, hexes("E5E5E5 EBE1D9 F0DDCD F5D9C2 F9D4B6 FDD0AA FFCC9E"), True, "Lumora Classic Orange Light")
row("lumora-red-green-light", DIV, 248, hexes("FFB2B6 FCBDC0 F8C7C9 F2D1D2 ECDBDC E5E5E5 DDE6D9 D4E6CC CAE6C0 C1E6B4 B7E6A7"), True, "Lumora Classic Red-Green Light")
row("lumora-red-white-green-light", DIV, 248, diverging(11, 78, 98, 22, 140, 28, 0, Cend_r=28), name="Lumora Classic Red-White-Green Light")
row("lumora-red-white-black-light", DIV, 248, diverging(11, 68, 98, 22, 0, 35, 0, Cend_r=0), name="Lumora Classic Red-White-Black Light")
row("lumora-orange-blue-light", DIV, 120, hexes("FFCC9E FCD1AD F8D6BB F2DBC9 ECE0D7 E5E5E5 DFE3E8 D8E0EB D2DDEE CBDBF1 C4D8F3"), True, "Lumora Classic Orange-Blue Light")
row("lumora-orange-white-blue-light", DIV, 248, diverging(11, 80, 98, 65, 255, 32, 0, Cend_r=20), name="Lumora Classic Orange-White-Blue Light")

# --- area ramps -------------------------------------------------------------
row("area-red", SEQ, 252, hexes("F5CAC7 FBB3AB FD9C8F FE8B7A FD7864 F46B55 EA5E45 E04E35 D43E25 C92B14 BD1100"), True, "Area Red")
row("area-green", SEQ, 252, hexes("DBE8B4 C3E394 ACDC7A 9AD26D 8AC765 7ABC5F 6CAE59 60A24D 569735 4A8C1C 3C8200"), True, "Area Green")
row("area-brown", SEQ, 252, ramp(11, 86, 40, 75, 50, 25, 45, 42), name="Area Brown")
row("area-red-green", DIV, 252, hexes("BD1100 C82912 D23A21 DC4930 E6583E EF654D F7705B FD7E6B FE8E7E FCA294 E9DABE C7E298 B1DE7F A0D571 90CB68 82C162 75B65D 69AA56 5EA049 559633 4A8C1C"), True, "Area Red-Green")

# --- three- and two-colour tints (flags 118, 110) ---------------------------
def tint3(L, C, h, step=7): return ramp(3, L + step, L - step, h, h, C * 0.6, C, C, 0.5)
row("rf_stoplight_lt", SEQ, 118, cat((76,35,25),(86,45,90),(92,22,135)), name="Stoplight Light")
row("tint88", SEQ, 118, tint3(88, 6, 85, 5), name="Tint 88")
row("tan-green", SEQ, 118, cat((84,22,80),(78,25,110),(70,30,135)), name="Tan-Green")
for hue, h, C in (("blue", 255, 22), ("gold", 88, 40), ("green", 135, 28), ("tan", 75, 20), ("teal", 200, 20)):
    for level in (75, 80):
        row(f"{hue}{level}", SEQ, 118, tint3(level, C, h), name=f"{hue.capitalize()} {level}")
row("rf_gray65", SEQ, 118, tint3(65, 0, 0), name="Gray 65")
row("rf_gray75", SEQ, 118, tint3(75, 0, 0), name="Gray 75")
row("gray80", SEQ, 118, tint3(80, 0, 0, 6), name="Gray 80")
row("gray85", SEQ, 118, tint3(85, 0, 0, 5), name="Gray 85")
row("gray88", SEQ, 118, tint3(88, 0, 0, 4), name="Gray 88")
row("bp_gray60", SEQ, 110, hexes("9A9999 D3D3D3"), True, "Gray 60 Pair")
def pair(L, C, h, Ltint=None): return cat((L, C, h), (Ltint or min(L + 25, 92), C * 0.45, h))
for pid, name, shade in (("bp_gray50", "Gray 50 Pair", (53, 0, 0)), ("bp_gray40", "Gray 40 Pair", (43, 0, 0)),
                        ("bp_gray30", "Gray 30 Pair", (33, 0, 0)), ("bp_brown", "Brown Pair", (42, 30, 55)),
                        ("bp_red", "Red Pair", (45, 65, 30)), ("bp_orange", "Orange Pair", (65, 70, 58)),
                        ("bp_yellow", "Yellow Pair", (86, 75, 97)), ("bp_ltgreen", "Light Green Pair", (75, 50, 128)),
                        ("bp_green", "Green Pair", (55, 55, 138)), ("bp_forest", "Forest Pair", (36, 38, 145)),
                        ("bp_teal", "Teal Pair", (58, 30, 200)), ("bp_brightblue", "Bright Blue Pair", (58, 50, 255)),
                        ("bp_blue", "Blue Pair", (38, 45, 270)), ("bp_grayblue", "Gray Blue Pair", (52, 14, 250)),
                        ("bp_purple", "Purple Pair", (42, 50, 305))):
    row(pid, SEQ, 110, pair(*shade), name=name)

# --- map ramps ----------------------------------------------------------------
def map5(L0, L1, h0, h1, C0, C1): return ramp(5, L0, L1, h0, h1, C0, C1, C1, 0.75)
row("lumora-map-blue-green", SEQ, 124, map5(90, 45, 115, 235, 18, 38), name="Map Blue-Green")
row("lumora-map-brown", SEQ, 252, map5(88, 40, 80, 55, 15, 38), name="Map Brown")
row("lumora-map-purple", SEQ, 252, map5(88, 36, 305, 300, 10, 45), name="Map Purple")
row("lumora-map-grey", SEQ, 252, map5(90, 38, 0, 0, 0, 0), name="Map Grey")
row("lumora-map-orange-blue", DIV, 252, diverging(5, 50, 90, 55, 262, 55, 0, Cend_r=38), name="Map Orange-Blue")
row("lumora-map-light-red-green", DIV, 252, diverging(5, 70, 95, 25, 135, 35, 0, Cend_r=35), name="Map Light Red-Green")
row("lumora-map-temperatur", DIV, 124, diverging(5, 48, 92, 262, 35, 42, 2, Cend_r=60), name="Map Temperature")
row("area-red-light", SEQ, 94, ramp(11, 94, 64, 25, 32, 8, 45, 50), share="area-red")
row("area-green-light", SEQ, 94, ramp(11, 95, 66, 110, 130, 12, 45, 50), share="area-green")
row("area-brown-light", SEQ, 94, ramp(11, 94, 62, 75, 55, 10, 30, 32), share="area-brown")
row("area-red-green-light", DIV, 94, diverging(21, 64, 95, 30, 130, 48, 8, 95, Cend_r=45), share="area-red-green")
row("lumora-map-blue-green-light", SEQ, 94, map5(95, 65, 115, 235, 12, 28), share="lumora-map-blue-green")
row("lumora-map-brown-light", SEQ, 94, map5(94, 62, 80, 55, 10, 28), share="lumora-map-brown")
row("lumora-map-purple-light", SEQ, 94, map5(94, 60, 305, 300, 6, 32), share="lumora-map-purple")
row("lumora-map-grey-light", SEQ, 94, map5(96, 62, 0, 0, 0, 0), share="lumora-map-grey")
row("lumora-map-orange-blue-light", DIV, 94, diverging(5, 68, 95, 55, 262, 40, 0, Cend_r=28), share="lumora-map-orange-blue")
row("lumora-map-temperatur-light", DIV, 94, diverging(5, 66, 96, 262, 35, 30, 2, Cend_r=38), share="lumora-map-temperatur")
row("area-red-dark", SEQ, 62, ramp(5, 55, 22, 32, 28, 60, 60, 45), share="area-red")
row("area-green-dark", SEQ, 62, ramp(5, 56, 22, 125, 140, 50, 48, 35), share="area-green")
row("area-brown-dark", SEQ, 62, ramp(5, 56, 20, 65, 45, 32, 35, 22), share="area-brown")
row("area-red-green-dark", DIV, 62, diverging(3, 36, 66, 30, 135, 55, 6, 90, Cend_r=42), share="area-red-green")
row("lumora-map-blue-green-dark", SEQ, 62, map5(72, 25, 120, 240, 30, 32), share="lumora-map-blue-green")
row("lumora-map-brown-dark", SEQ, 62, map5(70, 22, 78, 50, 28, 30), share="lumora-map-brown")
row("lumora-map-purple-dark", SEQ, 62, map5(70, 20, 305, 300, 20, 40), share="lumora-map-purple")
row("lumora-map-grey-dark", SEQ, 62, map5(72, 18, 0, 0, 0, 0), share="lumora-map-grey")
row("lumora-map-orange-blue-dark", DIV, 62, diverging(5, 30, 72, 50, 265, 48, 0, Cend_r=35), share="lumora-map-orange-blue")
row("lumora-map-temperatur-dark", DIV, 62, diverging(3, 32, 70, 265, 35, 40, 2, Cend_r=55), share="lumora-map-temperatur")

# --- multi-ordinal ------------------------------------------------------------
for pid, cols in (
    ("multiordinal_blue_10_0", "4E79A7 618DB7 75A1C7 8AB6D8 A0CBE8"), ("multiordinal_orange_10_0", "F28E2B F69A41 F9A655 FCB269 FFBE7D"),
    ("multiordinal_green_10_0", "59A14F 66AD5A 72B966 7FC571 8CD17D"), ("multiordinal_gold_10_0", "B6992D C5A63B D3B348 E2C056 F1CE63"),
    ("multiordinal_teal_10_0", "499894 59A19C 69AAA5 77B3AD 86BCB6"), ("multiordinal_red_10_0", "E15759 E96969 F17B79 F88C89 FF9D9A"),
    ("multiordinal_gray_10_0", "79706E 877F7C 968D8A A59D99 B4ACA8"), ("multiordinal_pink_10_0", "D37295 DD85A4 E799B3 F1ACC2 FABFD2"),
    ("multiordinal_purple_10_0", "B07AA1 B985AB C290B4 CB9BBE D4A6C8"), ("multiordinal_brown_10_0", "9D7660 AC8571 BA9582 C9A594 D7B5A6"),
    ("multiordinal_blue", "1F77B4 4F8AC1 729ECE 90B2DB AEC7E8"), ("multiordinal_orange", "FF7F0E FF8F31 FF9E4A FFAC61 FFBB78"),
    ("multiordinal_green", "2CA02C 4CB045 67BF5C 80CF73 98DF8A"), ("multiordinal_red", "D62728 E24A42 ED665D F77F79 FF9896"),
    ("multiordinal_purple", "9467BD A179C3 AD8BC9 B99ECF C5B0D5"), ("multiordinal_brown", "8C564B 9A675C A8786E B68A81 C49C94"),
    ("multiordinal_pink", "E377C2 E887C6 ED97CA F2A7CE F7B6D2"), ("multiordinal_gray", "7F7F7F 909090 A2A2A2 B4B4B4 C7C7C7"),
    ("multiordinal_gold", "BCBD22 C5C443 CDCC5D D4D376 DBDB8D"), ("multiordinal_teal", "17BECF 4EC5D4 6DCCDA 87D3DF 9EDAE5")):
    row(pid, SEQ, 126, hexes(cols), True, multi=True)

# --- density (heatmap) ----------------------------------------------------------
row("density_light_orange", SEQ, 382, ramp(10, 96, 40, 75, 45, 8, 70, 55), name="Density Light Orange")
row("density_light_grayred", SEQ, 382, ramp(10, 94, 32, 30, 28, 0, 55, 58, 0.65), name="Density Light Gray-Red")
row("density_light_blueteal", SEQ, 382, ramp(10, 95, 30, 190, 265, 10, 35, 38), name="Density Light Blue-Teal")
row("density_light_grayteal", SEQ, 382, ramp(10, 94, 32, 200, 205, 0, 28, 28, 0.65), name="Density Light Gray-Teal")
row("density_light_multicolor", SEQ, 382, [lch2rgb(96 - 7.5 * i, [10, 45, 65, 60, 55, 55, 50, 45, 40][i], [100, 95, 80, 60, 40, 20, 350, 310, 285][i]) for i in range(9)], name="Density Light Multicolor")
row("density_dark_blue", SEQ, 382, ramp(10, 22, 95, 260, 235, 2, 45, 10, 0.55), name="Density Dark Blue")
row("density_dark_red", SEQ, 382, ramp(9, 22, 94, 30, 40, 2, 70, 12, 0.5), name="Density Dark Red")
row("density_dark_green", SEQ, 382, ramp(10, 22, 95, 140, 125, 2, 55, 15, 0.55), name="Density Dark Green")
row("density_dark_gold", SEQ, 382, ramp(10, 22, 96, 80, 95, 2, 65, 30, 0.6), name="Density Dark Gold")
row("density_dark_multicolor", SEQ, 382, hexes("373737 1F5287 197D8C 29A869 95CE3F FFE800 FFFFFF"), True, "Density Dark Multicolor")

# --- design properties -----------------------------------------------------------
WORDS = {'red': (345, 50), 'orange': (40, 75), 'gold': (70, 105), 'yellow': (80, 110), 'brown': (30, 85),
         'tan': (55, 95), 'green': (100, 165), 'forest': (100, 165), 'teal': (165, 235), 'blue': (225, 300),
         'purple': (285, 345), 'pink': (330, 30), 'gray': None, 'grey': None, 'black': None, 'white': None}
def words(pid):
    found = []
    for w in WORDS:
        for m in re.finditer(w, pid): found.append((m.start(), w))
    return [w for _, w in sorted(found)]
def inrange(h, r):
    lo, hi = r
    return lo <= h <= hi if lo <= hi else (h >= lo or h <= hi)
def cover(ranges):
    best = None
    for lo, _ in ranges:
        end = max((hi - lo) % 360 for _, hi in ranges)
        if all(inrange((l - lo) % 360, (0, end)) and inrange((h - lo) % 360, (0, end)) for l, h in ranges):
            if best is None or end < best[1]: best = (lo, end)
    return (best[0], (best[0] + best[1]) % 360)
CHROMATIC = 10
problems = []
byid = {r['id']: r for r in rows}
def L(c): return lch(c)[0]
def meanL(r): return sum(L(c) for c in r['colors']) / len(r['colors'])
def huecheck(pid, cols, ws):
    hw = [w for w in ws if WORDS[w]]
    if not hw:
        if any(w in ('gray', 'grey') for w in ws):
            for c in cols:
                if lch(c)[1] > 12: problems.append((pid, 'grey chroma %06X %.1f' % (c, lch(c)[1])))
        return
    arc = cover([WORDS[w] for w in hw])
    for c in cols:
        Lc, C, h = lch(c)
        if C >= CHROMATIC and not inrange(h, arc):
            problems.append((pid, 'hue %06X h=%.0f not in %s' % (c, h, arc)))
for r in rows:
    pid, cols = r['id'], r['colors']
    if r['exempt']: continue
    n = len(cols)
    if 'cyclic' in pid:
        hs = [lch(c)[2] for c in cols]
        if abs(((hs[-1] - hs[0] + 540) % 360) - 180) < 15: problems.append((pid, 'cyclic ends same hue'))
        d = [((hs[i+1] - hs[i] + 540) % 360) - 180 for i in range(n - 1)]
        if not (all(x > 0 for x in d) or all(x < 0 for x in d)): problems.append((pid, 'cyclic hue not monotone %s' % d))
        continue
    if r['type'] == 0:
        if n <= 12:
            labs = [lab(c) for c in cols]
            m = min((de2000(labs[i], labs[j]), i, j) for i in range(n) for j in range(i + 1, n))
            if m[0] < 10: problems.append((pid, 'dE %.1f between %d and %d' % m))
            r['minde'] = m[0]
        continue
    ws = words(pid)
    if r['type'] == 2:
        Ls = [L(c) for c in cols]
        d = [Ls[i+1] - Ls[i] for i in range(n - 1)]
        if not (all(x > 0 for x in d) or all(x < 0 for x in d)): problems.append((pid, 'L not monotone %s' % ['%.1f' % x for x in Ls]))
        huecheck(pid, cols, ws)
    if r['type'] == 1:
        m = n // 2
        Ls = [L(c) for c in cols]
        if not all(Ls[i] < Ls[i+1] for i in range(m)) or not all(Ls[i] > Ls[i+1] for i in range(m, n - 1)):
            problems.append((pid, 'middle not lightest / halves not monotone %s' % ['%.1f' % x for x in Ls]))
        Lm, Cm, _ = lch(cols[m])
        if Lm < 60 or Cm > 15: problems.append((pid, 'middle L %.1f C %.1f' % (Lm, Cm)))
        for i in range(m):
            if abs(Ls[i] - Ls[n-1-i]) > 5: problems.append((pid, 'halves L %d: %.1f vs %.1f' % (i, Ls[i], Ls[n-1-i])))
        hw = [w for w in ws if w != 'white']
        if len(hw) >= 2:
            for side, w in ((cols[:m], hw[0]), (cols[m+1:], hw[1])):
                if WORDS[w] is None:
                    for c in side:
                        if lch(c)[1] > 12: problems.append((pid, '%s side chroma %06X' % (w, c)))
                else:
                    for c in side:
                        Lc, C, h = lch(c)
                        if C >= CHROMATIC and not inrange(h, WORDS[w]): problems.append((pid, '%s side hue %06X h=%.0f' % (w, c, h)))
    for suf, sign in (('-light', 1), ('-dark', -1)):
        if pid.endswith(suf):
            base = byid.get(pid[:-len(suf)])
            if base and sign * (meanL(r) - meanL(base)) <= 0: problems.append((pid, 'not %s than base %.1f vs %.1f' % (suf, meanL(r), meanL(base))))

for p in problems:
    print(*p, file=sys.stderr)
if problems:
    sys.exit(f"{len(problems)} design properties broken")

parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
parser.add_argument("--rows", required=True, help="file for the catalog rows")
parser.add_argument("--names", required=True, help="file for the display-name table header")
args = parser.parse_args()

# --- output --------------------------------------------------------------------
byid = {r['id']: r for r in rows}
names = []  # (const, id, text)
nextid = 1001
for r in rows:
    if r['multi']: r['nameconst'] = None; continue
    if r['share']: r['nameconst'] = byid[r['share']]['nameconst']; continue
    const = re.sub(r'[^A-Za-z0-9]', '', r['name'].title().replace('Kv ', 'KV '))
    r['nameconst'] = const
    names.append((const, nextid, r['name']))
    nextid += 1
assert len({c for c, _, _ in names}) == len(names)
assert len({t for _, _, t in names}) == len(names)
with open(args.names, 'w') as out:
    out.write('''// The built-in string table behind CoreData::LookupTStrExported: palette
// display names. Kept sorted by id; a test checks that.
#pragma once

#include <lumstylemodel/foundation/CoreData.h>

#include <array>

namespace lumstylemodel::detail {

struct CoreDataString {
    CoreData::StringId id;
    char16_t const *text;
};

// Display names of the built-in palettes, in catalog order. Variant palettes
// ("-light", "-dark") share their base palette's name.
namespace PaletteName {
''')
    for c, i, t in names:
        out.write(f'inline constexpr CoreData::StringId {c}{{{i}}};\n')
    out.write('} // namespace PaletteName\n\n')
    out.write(f'inline constexpr std::array<CoreDataString, {len(names)}> s_coreDataStrings{{{{\n')
    for c, i, t in names:
        out.write(f'    {{PaletteName::{c}, u"{t}"}},\n')
    out.write('}};\n\n} // namespace lumstylemodel::detail\n')
TYPES = {0: 'Regular', 1: 'Diverging', 2: 'Sequential'}
with open(args.rows, 'w') as out:
    for r in rows:
        cols = ', '.join('0x%06X' % c for c in r['colors'])
        if r['multi']:
            out.write(f'    catalog.AddMultiOrdinal(u"{r["id"]}", {{{cols}}});\n')
        else:
            out.write(f'    catalog.Add(u"{r["id"]}", {TYPES[r["type"]]}, {r["flags"]}, PaletteName::{r["nameconst"]}, {{{cols}}});\n')
