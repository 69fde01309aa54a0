#include "Weaponry.h"

#include "Core_Sound.h"
#include "ddutil.h"
#include "defs.h"

Tlaser Laser;

void Tlaser::Create() {
    static_cast<Tweapon&>(*this) = Tweapon{};
    ImageFile = "data/Laser.bmp";
    Image = CreateSurfaceFromBitmap(ImageFile, 0, 0);
    if (Image) SetSurfaceColorKey(Image, ColorMagenta);
    EastFrames = {TRect{0, 0, 47, 7}, TRect{0, 8, 47, 27}, TRect{0, 28, 47, 55}, TRect{0, 56, 39, 89},
                  TRect{0, 90, 47, 129}};
    WestFrames = {TRect{0, 0, 47, 7}, TRect{48, 8, 95, 27}, TRect{48, 28, 95, 55}, TRect{56, 56, 95, 89},
                  TRect{48, 90, 95, 129}};
    Damage = {5, 10, 15, 20, 25};
    Speed = 24;
    Power = 0;
    // A beam crosses the screen in about 27 ticks: far fewer are ever in
    // flight at once, so firing never grows the list.
    Shots.reserve(64);
}

void Tweapon::Fire(std::int32_t x, std::int32_t y, std::uint8_t direction) {
    Direction = direction;
    ++ShotCount;
    TShot& shot = Shots.emplace_back();
    const TRect& frame = WestFrames[PowerIndex()];
    // A westward beam ends at the muzzle; every beam is centred on its height.
    shot.X = direction == DirectionEast ? x : x - (frame.right - frame.left);
    shot.Y = y - (frame.bottom - frame.top) / 2;
    shot.DX = static_cast<std::int8_t>(direction) * Speed;
    PlaySound(ShotSound);
}

void Tweapon::DrawShots() {
    // Every shot is drawn with the latest shot's direction and the current
    // power, whatever it was fired with.
    const std::int32_t count = ShotCount;
    for (std::int32_t i = 0; i < count; ++i) {
        TShot& shot = Shots[i];
        const TRect& frame = Direction == DirectionWest ? WestFrames[PowerIndex()] : EastFrames[PowerIndex()];
        BltSprite(shot.X + ScrollX, shot.Y + ScrollY, Image, frame);
        shot.X += shot.DX;
    }
    std::int32_t i = 0;
    while (i < ShotCount) {
        const TShot& shot = Shots[i];
        const std::int32_t sx = shot.X + ScrollX;
        if (sx > 320 || sx < -320 || shot.Spent) {
            --ShotCount;
            Shots[i] = Shots[ShotCount];
            Shots.resize(ShotCount);
        } else {
            ++i;
        }
    }
}

platform::Result Tweapon::ReloadImage() {
    if (!Image) return platform::ResultFail;
    DDReLoadBitmap(Image, ImageFile);
    return platform::RestoreSurface(*Image);
}
