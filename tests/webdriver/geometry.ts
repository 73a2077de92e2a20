/**
 * Boxes of the library window's elements, measured inside the page in one round trip. Rounded to
 * a tenth of a pixel, so that a table of expected boxes reads as whole numbers where the layout
 * gives whole numbers.
 */
import type { WebDriver } from "selenium-webdriver";

export interface Box {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** The border box, in window coordinates, of the first element matching each selector; null if none. */
export async function boxes<K extends string>(driver: WebDriver, selectors: Record<K, string>): Promise<Record<K, Box | null>> {
  return driver.executeScript<Record<K, Box | null>>((selectors: Record<string, string>) => {
    const round = (value: number) => Math.round(value * 10) / 10;
    const measured: Record<string, Box | null> = {};
    for (const [name, selector] of Object.entries(selectors)) {
      const element = document.querySelector(selector);
      const rect = element?.getBoundingClientRect();
      measured[name] = rect ? { x: round(rect.x), y: round(rect.y), width: round(rect.width), height: round(rect.height) } : null;
    }
    return measured;
  }, selectors);
}

/** The transitions running on the first element matching `selector`: property, duration, easing. */
export interface RunningTransition {
  property: string;
  durationMs: number;
  easing: string;
}

export async function runningTransitions(driver: WebDriver, selector: string): Promise<RunningTransition[]> {
  return driver.executeScript<RunningTransition[]>((selector: string) => {
    const element = document.querySelector(selector);
    if (!element) return [];
    return element.getAnimations().map((animation) => {
      const timing = animation.effect?.getTiming();
      return {
        property: animation instanceof CSSTransition ? animation.transitionProperty : animation.constructor.name,
        durationMs: Number(timing?.duration ?? NaN),
        easing: String(timing?.easing ?? ""),
      };
    });
  }, selector);
}

/**
 * Clicks `clickSelector`'s element from inside the page and reads the transitions of
 * `watchSelector`'s element right after the view has redrawn, in the same task: a transition
 * shorter than a WebDriver round trip on a busy machine is still seen running.
 */
export async function transitionsAfterClick(driver: WebDriver, clickSelector: string, watchSelector: string): Promise<RunningTransition[] | string> {
  return driver.executeAsyncScript<RunningTransition[] | string>(
    (clickSelector: string, watchSelector: string, done: (result: RunningTransition[] | string) => void) => {
      const target = document.querySelector<HTMLElement>(clickSelector);
      if (!target) return done(`nothing matches ${clickSelector}`);
      target.click();
      // The view redraws in a microtask queued by the click; this one runs after it.
      void Promise.resolve().then(() => {
        const watched = document.querySelector(watchSelector);
        if (!watched) return done(`nothing matches ${watchSelector}`);
        done(
          watched.getAnimations().map((animation) => {
            const timing = animation.effect?.getTiming();
            return {
              property: animation instanceof CSSTransition ? animation.transitionProperty : animation.constructor.name,
              durationMs: Number(timing?.duration ?? NaN),
              easing: String(timing?.easing ?? ""),
            };
          }),
        );
      });
    },
    clickSelector,
    watchSelector,
  );
}
