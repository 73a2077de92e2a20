// The presentation's timings. The opening fade shows the document's own ground turning teal,
// because the library window has already left the document when the view appears.

/** The curve of both halves of a slide change: ease-out. */
export const SLIDE_EASING = "cubic-bezier(0, 0, 0.58, 1)";

/** How long a slide takes to leave, and again to enter, in milliseconds. */
export const SLIDE_MS = 220;

/** How far a slide travels: it leaves upward by this much and enters from this much below. */
export const SLIDE_SHIFT_PX = 16;

/** The whole view's fade from transparent when it opens. */
export const OPENING_FADE = {
  keyframes: [{ opacity: 0 }, { opacity: 1 }] satisfies Keyframe[],
  timing: { duration: 300, easing: "cubic-bezier(0.25, 0.1, 0.35, 1)" } satisfies KeyframeAnimationOptions,
};

/**
 * A slide entering from below. It fills backwards so that it is never drawn at rest before its
 * entrance has begun.
 */
export const SLIDE_ENTER = {
  keyframes: [
    { opacity: 0, transform: `translateY(${SLIDE_SHIFT_PX}px)` },
    { opacity: 1, transform: "translateY(0px)" },
  ] satisfies Keyframe[],
  timing: { duration: SLIDE_MS, easing: SLIDE_EASING, fill: "backwards" } satisfies KeyframeAnimationOptions,
};

/**
 * A slide leaving upward. Only the end is given: the leave starts from wherever the slide is,
 * which is its place at rest, or part-way up an entrance that is still running under it. It fills
 * forwards, so the slide stays gone until it is taken out of the document.
 */
export const SLIDE_LEAVE = {
  keyframes: [{ opacity: 0, transform: `translateY(-${SLIDE_SHIFT_PX}px)` }] satisfies Keyframe[],
  timing: { duration: SLIDE_MS, easing: SLIDE_EASING, fill: "forwards" } satisfies KeyframeAnimationOptions,
};

/**
 * Takes an animation that has done its work off the document's timeline. WebKit keeps an
 * animation that still has a timeline alive for as long as the page lives, finished and cancelled
 * ones alike, with its effect and keyframes: without this each opening of the view and each slide
 * change leaves its animations behind, and a long service grows by megabytes. Detached, an
 * animation that has ended shows nothing either way, so the picture does not change.
 */
export function releaseAnimation(animation: Animation): void {
  animation.timeline = null;
}

/** Releases `animation` once it has played to its end (an animation that fills nothing forwards). */
export function releaseWhenFinished(animation: Animation): void {
  const release = () => releaseAnimation(animation);
  animation.finished.then(release, release);
}
