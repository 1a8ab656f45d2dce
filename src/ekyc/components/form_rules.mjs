// The rules of the form components that are plain computation, kept apart from the layout so
// that they can be checked without a window.

export const PHONE_MAX_LENGTH = 10;
export const DASH_WIDTH = 5;

// Height of the banner: the given height, or, when it is 0 and a logo is configured, the screen
// width over the logo ratio (3 unless a ratio above 0 is configured) plus the bottom inset of 8.
export function bannerHeight(height, screenWidth, logo, logoRatio) {
    if (height !== 0)
        return height;
    if (typeof logo !== "string" || logo === "")
        return 0;
    const ratio = (typeof logoRatio === "number" && logoRatio > 0) ? logoRatio : 3;
    return screenWidth / ratio + 8;
}

// Dashes of a separator W wide: one per 10 pixels (a dash of 5 and an equal gap).
export function dashCount(width) {
    if (!(width > 0))
        return 0;
    return Math.floor(width / 10);
}

// Left edge of dash `index`: spread over the width, equal space between, none at the ends.
export function dashX(index, count, width) {
    if (count <= 1)
        return 0;
    return index * (width - DASH_WIDTH) / (count - 1);
}

export function isStepActive(item, currentStep) {
    return item <= currentStep;
}

export function buttonAcceptsTap(isEnable, isLoading) {
    return isEnable === true && isLoading !== true;
}

// Digits still free in the phone field, for its counter.
export function phoneDigitsLeft(text) {
    const length = typeof text === "string" ? text.length : 0;
    return PHONE_MAX_LENGTH - length;
}

// A change of the phone field that reaches 11 characters is ignored.
export function phoneAcceptsChange(text) {
    return text.length <= PHONE_MAX_LENGTH;
}
