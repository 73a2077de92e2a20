import { afterEach, describe, expect, it } from "vitest";
import { type DrivenApp, startWebDriver } from "../webdriver/driver";
import { APP_ORIGIN } from "./support/app";

describe("WebDriver on the real window", () => {
  let app: DrivenApp | undefined;

  afterEach(async () => {
    await app?.dispose();
    app = undefined;
  });

  it("reaches the app's page and takes a screenshot of it", async () => {
    app = await startWebDriver();
    const { driver } = app;

    expect(await driver.executeScript("return location.origin")).toBe(APP_ORIGIN);

    // The window's size is main-window.test.ts's to check; here only that a picture comes back.
    const png = Buffer.from(await driver.takeScreenshot(), "base64");
    expect(png.subarray(0, 8).toString("hex"), "PNG signature").toBe("89504e470d0a1a0a");
  });
});
